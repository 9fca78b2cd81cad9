#include "core/Utils/BaseBehaviour.h"

namespace LMCore::Utils {

void BaseBehaviour::OnDestroy() {
    // Outstanding web-image requests would be cancelled here; none are ever made.
    m_imageRequests.clear();
}

}  // namespace LMCore::Utils

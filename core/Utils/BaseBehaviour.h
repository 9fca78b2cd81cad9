#pragma once
// The base behaviour of the core SDK's components. It remembers the web-image requests made
// through it so that they can be cancelled when its object goes; nothing in this game makes any.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace LMCore::Utils {

class BaseBehaviour : public gp::Behaviour {
public:
    void OnDestroy() override;

protected:
    std::vector<std::string> m_imageRequests;
};

}  // namespace LMCore::Utils

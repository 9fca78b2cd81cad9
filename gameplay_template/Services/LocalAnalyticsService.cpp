/*
 * Initialising completes at once: it sets the flag and logs, and repeating it is harmless.
 */
#include "gameplay_template/Services/LocalAnalyticsService.h"

#include "engine/base/Log.h"

namespace LMGameplay {

void LocalAnalyticsService::Initialize() {
    m_initialised = true;
    gp::Log::Info("analytics (local, nothing sent): initialise");
}

}  // namespace LMGameplay

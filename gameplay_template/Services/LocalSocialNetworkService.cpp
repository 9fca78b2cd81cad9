/*
 * Start-up completes inside Init, so the callback runs before Init returns.
 */
#include "gameplay_template/Services/LocalSocialNetworkService.h"

#include "engine/base/Log.h"

namespace LMGameplay {

void LocalSocialNetworkService::Init(std::function<void()> onInitialised) {
    gp::Log::Info("social network (local, nothing sent): initialise");
    // Must precede the callback, which may test IsInitialized, as the one from Analytics::Awake
    // does before reporting an activation.
    m_initialised = true;
    if (onInitialised) onInitialised();
}

void LocalSocialNetworkService::ActivateApp() {
    m_activations += 1;
    gp::Log::Info("social network (local, nothing sent): would report an app activation");
}

}  // namespace LMGameplay

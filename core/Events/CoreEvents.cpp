/*
 * Gives the static events their one definition, so that code raising them and code subscribing to
 * them share the same listener lists.
 */
#include "core/Events/CoreEvents.h"

namespace LMCore::Events {

gp::MulticastEvent<bool> CoreEvents::OnApplicationPauseHighPriority;
gp::MulticastEvent<bool> CoreEvents::OnApplicationPauseLowPriority;
gp::MulticastEvent<> CoreEvents::OnApplicationQuitHighPriority;
gp::MulticastEvent<> CoreEvents::OnApplicationQuitLowPriority;
gp::MulticastEvent<> CoreEvents::SystemBackPressed;

}  // namespace LMCore::Events

#pragma once
// Application notices of the core, for the game to hook into. The start-up raises the pause and
// quit events around its own handling: the high-priority ones before the usage statistics and the
// save, the low-priority ones after the save has been written and flushed. SystemBackPressed is
// for the system back button; open pop-ups listen to it and nothing on the desktop raises it.
#include "engine/base/MulticastEvent.h"

namespace LMCore::Events {

class CoreEvents {
public:
    static gp::MulticastEvent<bool> OnApplicationPauseHighPriority;  // true: paused, false: resumed
    static gp::MulticastEvent<bool> OnApplicationPauseLowPriority;
    static gp::MulticastEvent<> OnApplicationQuitHighPriority;
    static gp::MulticastEvent<> OnApplicationQuitLowPriority;
    static gp::MulticastEvent<> SystemBackPressed;
};

}  // namespace LMCore::Events

#pragma once
// The shared list of systems that log through the core debugger. Each system's logging can be
// switched on and off by its number; the numbers are fixed because game code switches them by
// number (the haptics system is 40).
#include <string_view>
#include <vector>

namespace LMCore::Debugging {

struct DebugSystem {
    int id = 0;
    std::string_view name;
};

class DebugSystems {
public:
    static constexpr int CORE = 0;
    static constexpr int SAVE_DATA = 10;
    static constexpr int USE_STATS = 11;
    static constexpr int NATIVE_MESSAGES = 20;
    static constexpr int DEVICE_SETTINGS = 21;
    static constexpr int NOTIFICATIONS = 22;
    static constexpr int NETWORK = 23;
    static constexpr int UI = 30;
    static constexpr int AUDIO = 35;
    static constexpr int HAPTICS = 40;
    static constexpr int GAME = 100;

    // Every system above, in number order.
    static const std::vector<DebugSystem>& All();
};

}  // namespace LMCore::Debugging

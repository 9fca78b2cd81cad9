/*
 * Pairs each system number with the name its log lines carry; the table is built on the first call
 * and the same one is returned from then on.
 */
#include "core/Debugging/DebugSystems.h"

namespace LMCore::Debugging {

const std::vector<DebugSystem>& DebugSystems::All() {
    static const std::vector<DebugSystem> systems = {
        {CORE, "Core"},
        {SAVE_DATA, "SaveData"},
        {USE_STATS, "UseStats"},
        {NATIVE_MESSAGES, "NativeMessages"},
        {DEVICE_SETTINGS, "DeviceSettings"},
        {NOTIFICATIONS, "Notifications"},
        {NETWORK, "Network"},
        {UI, "UI"},
        {AUDIO, "Audio"},
        {HAPTICS, "Haptics"},
        {GAME, "Game"},
    };
    return systems;
}

}  // namespace LMCore::Debugging

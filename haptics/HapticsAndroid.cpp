/*
 * Plays one fixed feedback constant on one view, both looked up in the constructor and reused by
 * each Trigger. A failed lookup logs a warning and construction still completes.
 */
#include "haptics/HapticsAndroid.h"

#include "core/Debugging/Debugger.h"

namespace LMHaptics::Haptics {

using LMCore::Debugging::Debugger;
using LMCore::Debugging::DebugSystems;

HapticsAndroid::HapticsAndroid() {
    // On failure the key keeps its initial 0.
    if (auto key = gp::AndroidBridge::GetStaticIntField(FEEDBACK_CONSTANTS_CLASS, VIRTUAL_KEY_FIELD)) {
        HapticFeedbackConstantsKey = *key;
    } else {
        Debugger::LogWarning(DebugSystems::HAPTICS, "HapticFeedbackConstants.VIRTUAL_KEY could not be read");
    }
    PlayerView = gp::AndroidBridge::GetPlayerView();
    if (!PlayerView) Debugger::LogWarning(DebugSystems::HAPTICS, "no player view: pulses will do nothing");
}

bool HapticsAndroid::IsSupported() {
    // Memory is the whole test; the device is not asked about a vibrator.
    return gp::AndroidBridge::SystemMemoryMegabytes() >= MIN_MEMORY_MEGABYTES;
}

void HapticsAndroid::Trigger(int) {
    // The view's answer (whether it vibrated) changes nothing.
    gp::AndroidBridge::PerformHapticFeedback(PlayerView, HapticFeedbackConstantsKey);
}

}  // namespace LMHaptics::Haptics

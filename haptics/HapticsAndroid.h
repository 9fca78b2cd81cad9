#pragma once
// Android's vibration: the view system's standard virtual-key feedback on the game's view, the
// same for every kind of pulse. Supported on devices with at least 1024 MB of memory.
#include "engine/platform/AndroidBridge.h"
#include "haptics/HapticsBase.h"

namespace LMHaptics::Haptics {

class HapticsAndroid : public HapticsBase {
public:
    static constexpr const char* FEEDBACK_CONSTANTS_CLASS = "android.view.HapticFeedbackConstants";
    static constexpr const char* VIRTUAL_KEY_FIELD = "VIRTUAL_KEY";
    static constexpr long long MIN_MEMORY_MEGABYTES = 1024;

    // Reads the feedback constant and finds the player view.
    HapticsAndroid();

    bool IsSupported() override;
    void Trigger(int type) override;

    int HapticFeedbackConstantsKey = 0;
    gp::AndroidBridge::JavaObject PlayerView;
};

}  // namespace LMHaptics::Haptics

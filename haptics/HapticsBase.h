#pragma once
// A platform's way of vibrating. The haptics manager asks IsSupported once and then triggers
// pulses by HapticType number.
namespace LMHaptics::Haptics {

class HapticsBase {
public:
    virtual ~HapticsBase() = default;
    virtual bool IsSupported() = 0;
    // `type` is a HapticsManager::HapticType value.
    virtual void Trigger(int type) = 0;
};

}  // namespace LMHaptics::Haptics

#pragma once
// What the service facade needs of the haptics manager (HapticsManager implements it). Without
// one the facade answers with defaults.
#include <cstdint>

namespace LMHaptics::Haptics {

class IHapticsManager {
public:
    enum class HapticType : std::int32_t {
        SELECTION = 0,
        LIGHT = 1,
        MEDIUM = 2,
        HEAVY = 3,
        NOTIFICATION = 4,
        SUCCESS = 5,
        WARNING = 6,
        FAIL = 7,
    };

    virtual ~IHapticsManager() = default;

    virtual void Trigger(HapticType hapticType) = 0;
    // `timeBetweenHapticsBurst` in seconds, real time when `useRealTime`, else game time.
    virtual void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                              bool useRealTime) = 0;
    virtual bool GetSupported() const = 0;
    // The persistent switch.
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace LMHaptics::Haptics

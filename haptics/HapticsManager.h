#pragma once
// Short vibrations: single pulses of a named kind, randomly spaced bursts, and a selection pulse
// whenever a UI control is pressed. One persistent switch, "haptic_enabled" (read from and written
// to the save store on every use), and a supported flag decided once from the device. Lives on the
// start-up's persistent "Haptics" object; reached through Umbrella::Instance().Haptics().
//
// Unsupported, or with the switch off, every pulse does nothing (a burst still runs its waits).
#include <memory>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "haptics/HapticsBase.h"
#include "haptics/IHapticsManager.h"

namespace LMHaptics::Haptics {

class HapticsManager : public gp::Behaviour, public IHapticsManager {
public:
    static constexpr std::string_view HAPTIC_ENABLED_KEY = "haptic_enabled";
    static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";

    // Makes the platform's back end and asks it once whether it is supported.
    void Initialise();

    bool GetEnabled() const override;
    // Stored even where haptics are unsupported.
    void SetEnabled(bool enabled) override;
    bool GetSupported() const override { return m_supported; }

    void Trigger(HapticType type) override;
    // `amount` pulses, each followed by a wait of `timeBetweenHapticsBurst` times a fresh random
    // number in [0, 1), in seconds of real time when `useRealTime`, else of game time.
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                      bool useRealTime) override;

    // The selection pulse.
    void Update() override;

    HapticsBase* GetBackend() const { return m_haptics.get(); }

private:
    gp::Sequence Burst(int amount, float timeBetween, HapticType type, bool useRealTime);

    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;
};

}  // namespace LMHaptics::Haptics

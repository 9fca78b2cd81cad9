#pragma once
// Vibration on a desktop: rumble of the game controller attached at start-up, with its own
// strength and length for each kind of pulse. Without a rumble-capable controller it is
// unsupported, which is logged once.
#include <array>

#include "haptics/HapticsBase.h"

namespace LMHaptics::Haptics {

class HapticsGamepad : public HapticsBase {
public:
    struct Pulse {
        float lowFrequency;   // motor strength, 0 to 1
        float highFrequency;  // motor strength, 0 to 1
        int milliseconds;
    };
    // Indexed by HapticType: selection a faint tick, fail the strongest and longest.
    static constexpr std::array<Pulse, 8> PULSES = {{
        {0.00f, 0.25f, 20},   // SELECTION
        {0.15f, 0.35f, 40},   // LIGHT
        {0.40f, 0.55f, 70},   // MEDIUM
        {0.85f, 0.70f, 110},  // HEAVY
        {0.30f, 0.60f, 150},  // NOTIFICATION
        {0.50f, 0.90f, 180},  // SUCCESS
        {0.70f, 0.40f, 220},  // WARNING
        {1.00f, 0.60f, 300},  // FAIL
    }};

    // Looks for the controller.
    HapticsGamepad();

    bool IsSupported() override { return m_supported; }
    // A type outside the table does nothing.
    void Trigger(int type) override;

private:
    bool m_supported = false;
};

}  // namespace LMHaptics::Haptics

/*
 * Opens the controller once, in the constructor, and keeps the answer in m_supported, so one
 * plugged in later does not change it. Trigger passes a table entry on without looking at
 * m_supported; HapticsManager makes that check.
 */
#include "haptics/HapticsGamepad.h"

#include <string>

#include "core/Debugging/Debugger.h"
#include "engine/base/Log.h"
#include "engine/platform/Gamepad.h"

namespace LMHaptics::Haptics {

using LMCore::Debugging::Debugger;
using LMCore::Debugging::DebugSystems;

HapticsGamepad::HapticsGamepad() {
    std::string whyNot;
    m_supported = gp::Gamepad::Open(&whyNot);
    if (m_supported) {
        Debugger::Log(DebugSystems::HAPTICS, gp::Str("rumble on '", gp::Gamepad::Name(), "'"));
    } else {
        Debugger::LogWarning(DebugSystems::HAPTICS, gp::Str("unsupported: ", whyNot,
                                                            " (a rumble-capable gamepad "
                                                            "must be attached at start-up)"));
    }
}

void HapticsGamepad::Trigger(int type) {
    // The eight entries accept 0 to 7. The size is cast to int so that both sides of the
    // comparison are signed.
    if (type < 0 || type >= static_cast<int>(PULSES.size())) return;
    const Pulse& pulse = PULSES[static_cast<std::size_t>(type)];
    gp::Gamepad::Rumble(pulse.lowFrequency, pulse.highFrequency, pulse.milliseconds);
}

}  // namespace LMHaptics::Haptics

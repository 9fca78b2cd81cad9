/*
 * Picks the platform's back end in Initialise and puts pulses through one gate, Trigger, which
 * needs a back end, its support and the player's switch. Until Initialise has run, pulses are
 * dropped. A burst is a coroutine that calls Trigger for each pulse, and Update turns a press with
 * a control selected into a SELECTION pulse.
 */
#include "haptics/HapticsManager.h"

#include <random>

#include "core/Debugging/Debugger.h"
#include "core/Umbrella.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "haptics/HapticsAndroid.h"
#include "haptics/HapticsGamepad.h"

namespace LMHaptics::Haptics {

using LMCore::Debugging::Debugger;
using LMCore::Debugging::DebugSystems;

void HapticsManager::Initialise() {
#ifdef __ANDROID__
    m_haptics = std::make_unique<HapticsAndroid>();
#else
    m_haptics = std::make_unique<HapticsGamepad>();
#endif
    m_supported = m_haptics->IsSupported();
    Debugger::Log(DebugSystems::HAPTICS, m_supported ? "supported" : "not supported");
}

bool HapticsManager::GetEnabled() const {
    // The default is true, so haptics are on until the player first uses the switch.
    return LMCore::Umbrella::Instance().Core().GetBool(HAPTIC_ENABLED_KEY, true);
}

void HapticsManager::SetEnabled(bool enabled) {
    LMCore::Umbrella::Instance().Core().SetBool(HAPTIC_ENABLED_KEY, enabled);
    // A switch the player flipped must survive a crash right after.
    LMCore::Umbrella::Instance().Core().SaveBucketData();
}

void HapticsManager::Trigger(HapticType type) {
    if (m_haptics && m_supported && GetEnabled()) m_haptics->Trigger(static_cast<int>(type));
}

void HapticsManager::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                  bool useRealTime) {
    StartSequence(Burst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime));
}

gp::Sequence HapticsManager::Burst(int amount, float timeBetween, HapticType type, bool useRealTime) {
    std::mt19937 random(std::random_device{}());
    for (int i = 0; i < amount; ++i) {
        // The gate is asked again for each pulse, so switching haptics off during a burst silences
        // the rest of it.
        Trigger(type);
        // 24 random bits: uniform in [0, 1), never 1.
        const double r = static_cast<double>(random() >> 8) / 16777216.0;
        // With timeBetween 0.2 and r = 0.5 the wait is 0.1 s; on average it is half of
        // timeBetween.
        const double wait = static_cast<double>(timeBetween) * r;
        if (useRealTime) {
            co_await gp::WaitRealSeconds(wait);
        } else {
            co_await gp::WaitSeconds(wait);
        }
    }
}

void HapticsManager::Update() {
    // The press is tested first, so the save store is read here only in frames that have one.
    if (!gp::Input::GetMouseButtonDown(0) || !GetEnabled()) return;
    const gp::GameObject* selected = gp::ui::EventSystem::GetCurrentSelectedGameObject();
    if (!selected || !selected->GetComponent<gp::ui::Selectable>() ||
        selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG)) {
        return;
    }
    LMCore::Umbrella::Instance().Haptics().Trigger(HapticType::SELECTION);
}

}  // namespace LMHaptics::Haptics

GP_REFLECT(LMHaptics::Haptics::HapticsManager) { t.Base<gp::Behaviour>(); }

/*
 * Each probe finds its art piece on waking, registers with it, and reports its first hit to it
 * once; later hits are ignored.
 */
#include "game/art/SphereChecker.h"

#include "core/Umbrella.h"
#include "engine/reflect/Reflect.h"
#include "game/art/ArtPiece.h"

void SphereChecker::Awake() {
    m_artPiece = GetComponentInParent<ArtPiece>();
    if (ArtPiece* artPiece = m_artPiece.Get()) artPiece->RegisterSphere(this);
}

void SphereChecker::TriggerSphereCheck() {
    ArtPiece* artPiece = m_artPiece.Get();
    if (!artPiece || m_triggered) return;
    m_triggered = true;
    artPiece->TriggeredSphere(this);
    // With a buffer of 2, hits one and two only count; the third vibrates and restarts the count.
    if (s_hapticsSkipped < s_hapticSkipBuffer) {
        ++s_hapticsSkipped;
    } else {
        LMCore::Umbrella::Instance().Haptics().Trigger(LMCore::Umbrella::HapticsAccess::HapticType::LIGHT);
        s_hapticsSkipped = 0;
    }
}

GP_REFLECT(SphereChecker) { t.Base<gp::Behaviour>(); }

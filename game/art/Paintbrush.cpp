/*
 * Plays the brush's sweep clip and turns its two event points into gameplay events. Registering
 * with the level in Awake starts the sweep; the clip then calls back by method name, first to fade
 * in the current layer's glue, then to report the painting as finished.
 */
#include "game/art/Paintbrush.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/art/Level.h"
#include "game/flow/GameplayEvents.h"

void Paintbrush::Awake() {
    m_animator = GetComponent<gp::Animator>();
    m_level = GetComponentInParent<Level>();
    // Registering plays the sweep through m_animator, so both references have to be set before
    // this call.
    m_level->RegisterPaintbrush(this);
}

void Paintbrush::PlayPaintSweep() { m_animator->Play(ANIM_SWEEP); }

std::string Paintbrush::WhyNotPlayable() const {
    const gp::Animator* animator = m_animator.Get();
    if (!animator || !animator->GetController()) return "has no animation controller";
    const gp::AnimatorState* sweep = animator->GetController()->FindState(ANIM_SWEEP);
    if (!sweep) return gp::Str("has no state \"", ANIM_SWEEP, "\"");
    // Both names are also registered in the reflection block below, and a rename has to reach the
    // clip's events too. The first one missing is the one reported.
    for (const char* method : {"FadeInArtLayer", "FinishedPaintingGlue"}) {
        bool found = false;
        for (const gp::AnimationEvent& event : sweep->clip->Events()) found = found || event.method == method;
        if (!found) return gp::Str("sweep has no event point ", method);
    }
    return "";
}

void Paintbrush::FadeInArtLayer() { GameplayEvents::SendFadeInArtLayerEvent(m_level->CurrentLayer()); }

void Paintbrush::FinishedPaintingGlue() { GameplayEvents::SendPaintbrushFinishPaintingEvent(); }

GP_REFLECT(Paintbrush) {
    t.Base<gp::Behaviour>();
    t.Method("PlayPaintSweep", &Paintbrush::PlayPaintSweep);
    t.Method("FadeInArtLayer", &Paintbrush::FadeInArtLayer);
    t.Method("FinishedPaintingGlue", &Paintbrush::FinishedPaintingGlue);
}

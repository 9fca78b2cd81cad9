/*
 * Plays the sweep when Level asks for it and passes the sweep's two event points on as gameplay
 * events, the first with the level's current layer index.
 */
#include "game/art/Paintbrush.h"

#include "engine/animation/Animator.h"
#include "engine/reflect/Reflect.h"
#include "game/art/Level.h"
#include "game/flow/GameplayEvents.h"

void Paintbrush::Awake() {
    m_animator = GetComponent<gp::Animator>();
    m_level = GetComponentInParent<Level>();
    // Comes last because registering plays the sweep at once, which needs m_animator to be set.
    m_level->RegisterPaintbrush(this);
}

void Paintbrush::PlayPaintSweep() { m_animator->Play(ANIM_SWEEP); }

void Paintbrush::FadeInArtLayer() { GameplayEvents::SendFadeInArtLayerEvent(m_level->CurrentLayer()); }

void Paintbrush::FinishedPaintingGlue() { GameplayEvents::SendPaintbrushFinishPaintingEvent(); }

GP_REFLECT(Paintbrush) {
    t.Base<gp::Behaviour>();
    t.Method("PlayPaintSweep", &Paintbrush::PlayPaintSweep);
    t.Method("FadeInArtLayer", &Paintbrush::FadeInArtLayer);
    t.Method("FinishedPaintingGlue", &Paintbrush::FinishedPaintingGlue);
}

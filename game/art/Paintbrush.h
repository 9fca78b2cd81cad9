#pragma once
// The brush that paints a layer's glue. Its sweep animation carries two event points: the first
// fades the current layer's glue in, the second says the glue is painted, which brings the
// layer's pot on screen.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace gp {
class Animator;
}
class Level;

class Paintbrush : public gp::Behaviour {
public:
    static constexpr const char* ANIM_SWEEP = "Paintbrush-Sweep";

    // Takes its animation player, finds its level and registers with it (which plays the sweep).
    void Awake() override;

    void PlayPaintSweep();
    // Why this brush cannot paint a layer ("" when it can): its sweep and the sweep's two event
    // points are what move a layer on.
    std::string WhyNotPlayable() const;
    // Event points of the sweep.
    void FadeInArtLayer();
    void FinishedPaintingGlue();

private:
    GP_REFLECT_ACCESS(Paintbrush);
    gp::Ref<gp::Animator> m_animator;
    gp::Ref<Level> m_level;
};

#pragma once
// Shows the glue being painted on: while the brush's sweep plays, the current layer shows only
// where the brush has already been. The sweep runs from the paper's far edge to its near edge, so
// the painted part is everything beyond the bristles' world z; the layer material's "_RevealZ"
// holds that edge (the Paper shader fades the layer out nearer than it). Outside the sweep the
// whole layer shows. The glue's colour and fade are the art piece's; this only hides what the
// brush has not reached yet.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace gp {
class Animator;
class MeshRenderer;
class Transform;
}  // namespace gp
class Level;

class GlueStroke : public gp::Behaviour {
public:
    static constexpr const char* REVEAL_Z = "_RevealZ";
    // The Paper shader's own default: nothing hidden.
    static constexpr float OPEN = -100000.0f;

    // Finds the animator on its own object and the level among its parents.
    void Awake() override;
    // After the animation has posed the brush for this frame.
    void LateUpdate() override;

private:
    GP_REFLECT_ACCESS(GlueStroke);
    void SetReveal(int layer, float z);

    std::vector<gp::Ref<gp::MeshRenderer>> m_layerMeshes;  // authored: the level's layers, by index
    gp::Ref<gp::Transform> m_tip;                          // authored: where the bristles meet the paper
    gp::Ref<gp::Animator> m_animator;
    gp::Ref<Level> m_level;
    int m_revealing = -1;    // the layer being painted, -1 when none
    float m_revealZ = OPEN;  // world z the brush has painted down to in this sweep
};

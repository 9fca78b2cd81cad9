/*
 * Follows the brush tip during the sweep and writes how far it has come into the current layer's
 * material. LateUpdate decides each frame whether a sweep is running, moves the edge along with
 * the tip, and opens the layer fully once the sweep ends. The layer number kept between frames
 * tells a new sweep from one in progress.
 */
#include "game/art/GlueStroke.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/art/Level.h"
#include "game/art/Paintbrush.h"

GP_REFLECT(GlueStroke) {
    t.Base<gp::Behaviour>();
    t.Field("m_layerMeshes", &GlueStroke::m_layerMeshes);
    t.Field("m_tip", &GlueStroke::m_tip);
}

void GlueStroke::Awake() {
    m_animator = GetComponent<gp::Animator>();
    m_level = GetComponentInParent<Level>();
}

void GlueStroke::LateUpdate() {
    const gp::Animator* animator = m_animator.Get();
    const Level* level = m_level.Get();
    const gp::Transform* tip = m_tip.Get();
    bool sweeping = false;
    // If the animator, level or tip is gone, this counts as no sweep, so a half-painted layer is
    // opened, not left partly hidden.
    if (animator && level && tip) {
        const gp::AnimatorStateInfo state = animator->GetCurrentStateInfo();
        // A time of 1 ends the reveal even while the animator still reports the sweep state.
        sweeping = state.IsName(Paintbrush::ANIM_SWEEP) && state.normalizedTime < 1.0f;
    }
    if (sweeping) {
        if (m_revealing != level->CurrentLayer()) {
            if (m_revealing >= 0) SetReveal(m_revealing, OPEN);
            m_revealing = level->CurrentLayer();
            // Starts the edge afresh; the minimum below would otherwise keep the last sweep's near
            // edge and show the new layer whole. From here tip positions of 0.3, 0.1 and 0.2 give
            // edges of 0.3, 0.1 and 0.1.
            m_revealZ = tip->GetPosition().z;
        }
        // Painted stays painted: the brush lifting away at the end hides nothing again.
        m_revealZ = std::min(m_revealZ, tip->GetPosition().z);
        SetReveal(m_revealing, m_revealZ);
    } else if (m_revealing >= 0) {
        // Written once, since the reset to -1 keeps idle frames from touching the material.
        SetReveal(m_revealing, OPEN);
        m_revealing = -1;
    }
}

void GlueStroke::SetReveal(int layer, float z) {
    if (layer < 0 || layer >= int(m_layerMeshes.size())) return;
    gp::MeshRenderer* mesh = m_layerMeshes[std::size_t(layer)].Get();
    // A layer whose material did not load is not drawn: there is nothing to reveal.
    if (gp::Material* material = mesh ? mesh->GetMaterial().get() : nullptr) material->SetFloat(REVEAL_Z, z);
}

#include "game/interaction/GlitterPot.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"

GP_REFLECT(GlitterPot) {
    t.Base<gp::Behaviour>();
    t.Field("m_potAnimator", &GlitterPot::m_potAnimator);
    t.Field("m_potMesh", &GlitterPot::m_potMesh);
    t.Field("m_PotGlitterParticles", &GlitterPot::m_PotGlitterParticles);
    t.Field("m_glitterSpawnAttachPoint", &GlitterPot::m_glitterSpawnAttachPoint);
    t.Field("m_pourGuide", &GlitterPot::m_pourGuide);
    t.Field("m_glitterColour", &GlitterPot::m_glitterColour);
    t.Field("m_speed", &GlitterPot::m_speed);
    // Pouring state, registered so that a scene or a tool can start a pot pouring without the
    // entry animation and the pointer.
    t.Field("m_canDrag", &GlitterPot::m_canDrag);
    t.Field("m_dragging", &GlitterPot::m_dragging);
}

void GlitterPot::Awake() {
    m_startPosition = GetTransform()->GetPosition();
    m_capsule = GetComponent<gp::CapsuleCollider>();
    if (m_capsule) m_capsule->SetEnabled(false);
    if (gp::MeshRenderer* mesh = m_potMesh.Get()) {
        // The shared material: every renderer that uses it shows the pot's colour.
        if (const auto& material = mesh->GetSharedMaterial()) {
            material->SetColor("_Tint", m_glitterColour);
            material->SetColor("_TopColor", m_glitterColour);
        }
    }
    for (const gp::Ref<gp::ParticleSystem>& particles : m_PotGlitterParticles) {
        particles->SetStartColor(gp::ParticleColor(m_glitterColour));
    }
}

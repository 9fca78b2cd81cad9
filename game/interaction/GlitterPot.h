#pragma once
// The tool that pours a layer's glitter: while it pours, grains spawn around its spout in the
// layer's glitter colour.
#include <vector>

#include "core/UI/UIAnimator.h"
#include "engine/base/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class GlitterPot : public gp::Behaviour {
public:
    const gp::Color& GlitterColor() const { return m_glitterColour; }
    // The spout; grains spawn around its world position. Throws MissingReferenceError when unset.
    gp::Transform* GlitterSpawnAttach() const { return m_glitterSpawnAttachPoint.Checked(); }
    bool isPouring() const { return m_dragging; }

    // When created: remembers where it stands, finds and disables its trigger capsule (pouring
    // enables it), and gives its body and its inner particles the glitter colour.
    void Awake() override;

private:
    gp::Ref<LMCore::UI::UIAnimator> m_potAnimator;
    gp::Ref<gp::MeshRenderer> m_potMesh;  // its shared material takes the glitter colour; may be unset
    std::vector<gp::Ref<gp::ParticleSystem>> m_PotGlitterParticles;
    gp::Ref<gp::Transform> m_glitterSpawnAttachPoint;
    gp::Ref<gp::GameObject> m_pourGuide;  // shown only while pouring
    gp::Color m_glitterColour{1, 1, 1, 1};
    float m_speed = 2.0f;              // drag gain, world units per screen pixel per second
    gp::Ref<gp::CapsuleCollider> m_capsule;  // sweeps the coverage probes while pouring
    gp::Vec3 m_startPosition{0.0f};    // world position at creation; where it returns
    bool m_canDrag = false;            // on screen and accepts pouring
    bool m_dragging = false;           // pouring
    gp::Vec3 m_initialMousePos{0.0f};  // pointer position of the previous drag frame, pixels
    GP_REFLECT_ACCESS(GlitterPot);
};

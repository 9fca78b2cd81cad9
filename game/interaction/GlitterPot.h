#pragma once
// The tool that pours a layer's glitter. The level sends it on screen when the layer's glue is
// painted; a press anywhere starts pouring and the pot follows the pointer's motion over the
// paper; while it pours, grains spawn around its spout and its trigger capsule consumes the
// layer's coverage probes. When the layer completes the level sends it back.
#include <string>
#include <vector>

#include "core/UI/UIAnimator.h"
#include "engine/base/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/TriggerHandlers.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/sequence/Sequence.h"

class GlitterPot : public gp::Behaviour, public gp::ITriggerEnterHandler {
public:
    static constexpr const char* ANIM_POTREADYTOPOUR = "PotReadyToPour";
    static constexpr const char* ANIM_POTPOURGLITTER = "PotPourGlitter";
    static constexpr const char* ANIM_POTREADYTOPOUROUTRO = "PotReadyToPourOutro";
    static constexpr const char* ANIM_POTPOUROUTRO = "PotPourOutro";
    // Cross-fades between pouring and ready, as a fraction of the target state's length.
    static constexpr float CROSS_FADE = 0.075f;
    static constexpr float TRANSITION_SECONDS = 1.0f;
    static constexpr float ON_SCREEN_SCALE = 1.35f;

    const gp::Color& GlitterColor() const { return m_glitterColour; }
    // The spout; grains spawn around its world position. Throws MissingReferenceError when unset.
    gp::Transform* GlitterSpawnAttach() const { return m_glitterSpawnAttachPoint.Checked(); }
    bool isPouring() const { return m_dragging; }
    // On screen and accepting a press (for readers such as the built-in player).
    bool CanDrag() const { return m_canDrag; }
    // Drag gain, world units per screen pixel per second.
    float Speed() const { return m_speed; }

    // When created: remembers where it stands, finds and disables its trigger capsule (pouring
    // enables it), and gives its body and its inner particles the glitter colour.
    void Awake() override;
    // Why the pot cannot cover a layer ("" when it can): its trigger capsule is what consumes the
    // probes while it pours.
    std::string WhyNotPlayable() const { return m_capsule ? "" : "has no trigger capsule"; }
    void Update() override;
    void OnTriggerEnter(gp::Collider* other) override;

    void TransitionToScreen();
    void ReturnGlitterPot();

private:
    // Where the pot stands while it is on screen.
    static gp::Vec3 GLITTERPOT_POST_TRANSITION_POS() { return {3.0f, 3.0f, -3.0f}; }
    gp::Sequence MoveTo(gp::Vec3 endPosition, gp::Vec3 targetScale, bool readyAtEnd);
    void CrossFade(const char* state);
    void ShowPourGuide(bool show);

    gp::Ref<LMCore::UI::UIAnimator> m_potAnimator;
    gp::Ref<gp::MeshRenderer> m_potMesh;  // its shared material takes the glitter colour; may be unset
    std::vector<gp::Ref<gp::ParticleSystem>> m_PotGlitterParticles;
    gp::Ref<gp::Transform> m_glitterSpawnAttachPoint;
    gp::Ref<gp::GameObject> m_pourGuide;  // shown only while pouring
    gp::Color m_glitterColour{1, 1, 1, 1};
    float m_speed = 2.0f;                    // drag gain, world units per screen pixel per second
    gp::Ref<gp::CapsuleCollider> m_capsule;  // sweeps the coverage probes while pouring
    gp::Vec3 m_startPosition{0.0f};          // world position at creation; where it returns
    bool m_canDrag = false;                  // on screen and accepts pouring
    bool m_dragging = false;                 // pouring
    gp::Vec3 m_initialMousePos{0.0f};        // pointer position of the previous drag frame, pixels
    gp::SequenceHandle m_move;               // the entry or return in progress
    GP_REFLECT_ACCESS(GlitterPot);
};

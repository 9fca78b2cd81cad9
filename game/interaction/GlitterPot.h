#pragma once
// The tool that pours a layer's glitter. The level sends it on screen when the layer's glue is
// painted; a press anywhere starts pouring and the pot follows the pointer's motion over the
// paper, never further than the edge of the camera's view; while it pours, grains spawn around
// its spout and its trigger capsule consumes the layer's coverage probes. Its jar shows how much
// of the layer's glitter is left; once it is spent the pot sweeps on silently, showing its empty
// guide. When the layer completes the level sends it back.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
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
    // How far inside the main camera's view the pot's centre is kept, as fractions of the view:
    // the jar stays in sight (pouring tilts it to the right and its lid stands above the centre,
    // hence the wider right and top margins) while its pour still reaches every part of the paper
    // that a level puts glue on.
    static constexpr float VIEW_MARGIN_LEFT = 0.09f;
    static constexpr float VIEW_MARGIN_RIGHT = 0.13f;
    static constexpr float VIEW_MARGIN_BOTTOM = 0.07f;
    static constexpr float VIEW_MARGIN_TOP = 0.13f;

    const gp::Color& GlitterColor() const { return m_glitterColour; }
    // The spout; grains spawn around its world position. Throws MissingReferenceError when unset.
    gp::Transform* GlitterSpawnAttach() const { return m_glitterSpawnAttachPoint.Checked(); }
    bool isPouring() const { return m_dragging; }
    // Share of the layer's glitter still in the jar, 0 to 1, as the jar shows it.
    float GlitterLeft() const { return m_glitterLeft; }
    // On screen and accepting a press (for readers such as the built-in player).
    bool CanDrag() const { return m_canDrag; }
    // Off stage where it waits: at the place it started from, neither on screen nor on its way.
    bool IsParked() const;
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
    // Moves the pot by the pointer's motion since the last look, at the drag gain.
    void DragTo(const gp::Vec3& pointer);
    void StartPouring();
    void StopPouring();
    // Moves the pot at its own height back inside the margins of the main camera's view.
    void KeepInView();
    // Follows the spawning system's count while this is the layer's pot: the jar's fill line,
    // and the silence and the empty guide once it is spent.
    void ShowGlitterLeft();

    gp::Ref<LMCore::UI::UIAnimator> m_potAnimator;
    gp::Ref<gp::MeshRenderer> m_potMesh;  // its shared material takes the glitter colour; may be unset
    std::vector<gp::Ref<gp::ParticleSystem>> m_PotGlitterParticles;
    gp::Ref<gp::Transform> m_glitterSpawnAttachPoint;
    gp::Ref<gp::GameObject> m_pourGuide;       // shown only while pouring with glitter left
    gp::Ref<gp::GameObject> m_pourGuideEmpty;  // shown instead while pouring once it is spent; may be unset
    gp::Color m_glitterColour{1, 1, 1, 1};
    float m_speed = 2.0f;                    // drag gain, world units per screen pixel per second
    gp::Ref<gp::CapsuleCollider> m_capsule;  // sweeps the coverage probes while pouring
    gp::Vec3 m_startPosition{0.0f};          // world position at creation; where it returns
    bool m_canDrag = false;                  // on screen and accepts pouring
    bool m_dragging = false;                 // pouring
    gp::Vec3 m_initialMousePos{0.0f};        // pointer position of the previous drag frame, pixels
    bool m_releaseNextFrame = false;         // pressed and released in one frame: pour for it only
    float m_glitterLeft = 1.0f;              // share of the layer's glitter left, 0 to 1
    bool m_spent = false;                    // no glitter left for this layer
    float m_fullFill = 0.0f;                 // the jar material's authored fill line, world units
    gp::SequenceHandle m_move;               // the entry or return in progress
    GP_REFLECT_ACCESS(GlitterPot);
};

/*
 * Moves the pot on and off the screen and turns the pointer into pouring in between.
 * TransitionToScreen starts a MoveTo that sets m_canDrag when it ends; from then on Update lets a
 * press set m_dragging, which drives the capsule, guide, sound and motion until the release.
 * ReturnGlitterPot clears both flags and starts the move back. The two moves share the handle
 * m_move, so starting one stops the other.
 */
#include "game/interaction/GlitterPot.h"

#include "audio/SoundCue.h"
#include "engine/animation/Animator.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "game/art/SphereChecker.h"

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
    t.Method("TransitionToScreen", &GlitterPot::TransitionToScreen);
    t.Method("ReturnGlitterPot", &GlitterPot::ReturnGlitterPot);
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

void GlitterPot::Update() {
    if (gp::Input::GetMouseButtonDown(0)) {
        if (m_canDrag) {
            // The hold branch below also runs in this frame, and with the anchor set here it sees
            // a motion of zero, so the pot does not jump at the press.
            m_initialMousePos = gp::Input::MousePosition();
            m_capsule->SetEnabled(true);
            m_dragging = true;
            CrossFade(ANIM_POTPOURGLITTER);
            ShowPourGuide(true);
            LMAudio::SoundCue::StartLoop(&LMAudio::AudioSoundList::GlitterPour);
        }
    } else if (gp::Input::GetMouseButtonUp(0) && m_dragging) {
        // Only m_dragging ends here. m_canDrag stays set, so the next press pours again without a
        // new entry.
        m_capsule->SetEnabled(false);
        m_dragging = false;
        CrossFade(ANIM_POTREADYTOPOUROUTRO);
        ShowPourGuide(false);
        LMAudio::SoundCue::StopLoop();
    }
    if (gp::Input::GetMouseButton(0) && m_dragging) {
        const gp::Vec3 pointer = gp::Input::MousePosition();
        // Motion since the previous frame, not since the press. Screen y drives world z and screen
        // x drives world x, while the height stays as it is. A 10 pixel step at speed 2 and a
        // frame of 0.02 seconds moves the pot 10 * 2 * 0.02 = 0.4 units.
        const gp::Vec3 d = pointer - m_initialMousePos;
        const float dt = gp::Time::DeltaTime();
        gp::Transform* t = GetTransform();
        t->SetPosition(t->GetPosition() + gp::Vec3(0.0f, 0.0f, d.y * m_speed * dt));
        t->SetPosition(t->GetPosition() + gp::Vec3(d.x * m_speed * dt, 0.0f, 0.0f));
        // Moving the anchor on makes each frame apply just its own motion; without this the whole
        // stroke would be added again every frame.
        m_initialMousePos = pointer;
    }
}

void GlitterPot::OnTriggerEnter(gp::Collider* other) {
    if (!other) return;
    // Colliders that carry no SphereChecker are ignored.
    if (SphereChecker* probe = other->GetComponent<SphereChecker>()) probe->TriggerSphereCheck();
}

void GlitterPot::TransitionToScreen() {
    if (m_potAnimator) m_potAnimator->PlayAnimation(ANIM_POTREADYTOPOUR, {}, 0, false);
    // Two running moves would both write the position and scale, so the old one has to stop before
    // the new one starts.
    StopSequence(m_move);
    m_move = StartSequence(MoveTo(GLITTERPOT_POST_TRANSITION_POS(), gp::Vec3(ON_SCREEN_SCALE), true));
}

void GlitterPot::ReturnGlitterPot() {
    ShowPourGuide(false);
    // Has to be tested before m_dragging is cleared below, so that the pour loop is stopped only
    // when a pour was going on.
    if (m_dragging) LMAudio::SoundCue::StopLoop();
    m_canDrag = false;
    m_dragging = false;
    // The release that would have closed the capsule will not come: pouring has ended here.
    if (gp::CapsuleCollider* capsule = m_capsule.Get()) capsule->SetEnabled(false);
    if (m_potAnimator) m_potAnimator->PlayAnimation(ANIM_POTPOUROUTRO, {}, 0, false);
    // Stopping an unfinished entry also keeps it from reaching its last line, which would set
    // m_canDrag again on a pot that is leaving.
    StopSequence(m_move);
    m_move = StartSequence(MoveTo(m_startPosition, gp::Vec3(1.0f), false));
}

// Takes its vectors by value because the callers pass temporaries, and a reference kept by a
// coroutine would dangle after the first suspension. The position is interpolated from a fixed
// start, the scale from its current value.
gp::Sequence GlitterPot::MoveTo(gp::Vec3 endPosition, gp::Vec3 targetScale, bool readyAtEnd) {
    const float duration = TRANSITION_SECONDS;
    float timer = 0;
    const gp::Vec3 startPosition = GetTransform()->GetPosition();
    while (timer < duration) {
        timer += gp::Time::DeltaTime();
        // The clamp makes the last step land exactly on the target: a timer of 1.02 seconds gives
        // 1, not 1.02.
        const float k = std::min(timer / duration, 1.0f);
        gp::Transform* t = GetTransform();
        t->SetPosition(gp::SlerpVector(startPosition, endPosition, k));
        const gp::Vec3 scale = t->GetLocalScale();
        // Starts from the scale reached so far, so it closes in faster than the position does.
        // Going from 1 to 1.35 in four equal steps, the first two give 1.0875 and then 1.21875,
        // where a straight line would give 1.175; the step with k = 1 still ends on 1.35.
        t->SetLocalScale(scale + (targetScale - scale) * k);
        co_await gp::NextFrame{};
    }
    // Reached one resume after the final step, and only if the move was not stopped.
    if (readyAtEnd) m_canDrag = true;
}

void GlitterPot::CrossFade(const char* state) {
    if (!m_potAnimator) return;
    if (gp::Animator* animator = m_potAnimator->GetAnimator()) animator->CrossFade(state, CROSS_FADE);
}

void GlitterPot::ShowPourGuide(bool show) {
    if (gp::GameObject* guide = m_pourGuide.Get()) guide->SetActive(show);
}

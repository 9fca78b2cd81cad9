#include "game/interaction/GlitterPot.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundCue.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/art/SphereChecker.h"
#include "game/glitter/GlitterSpawnSystem.h"
#include "game/interaction/InputExtension.h"

namespace {

constexpr const char* FILL_AMOUNT = "_FillAmount";
// Below the jar's floor by this much (world units) when spent: the wobble tilts the fill line.
constexpr float EMPTY_FILL_BELOW_FLOOR = 0.3f;

}  // namespace

GP_REFLECT(GlitterPot) {
    t.Base<gp::Behaviour>();
    t.Field("m_potAnimator", &GlitterPot::m_potAnimator);
    t.Field("m_potMesh", &GlitterPot::m_potMesh);
    t.Field("m_PotGlitterParticles", &GlitterPot::m_PotGlitterParticles);
    t.Field("m_glitterSpawnAttachPoint", &GlitterPot::m_glitterSpawnAttachPoint);
    t.Field("m_pourGuide", &GlitterPot::m_pourGuide);
    t.Field("m_pourGuideEmpty", &GlitterPot::m_pourGuideEmpty);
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
    if (gp::MeshRenderer* mesh = m_potMesh.Get()) {
        if (const auto& material = mesh->GetSharedMaterial()) m_fullFill = material->GetFloat(FILL_AMOUNT);
    }
}

bool GlitterPot::IsParked() const {
    return !m_canDrag && !gp::SequenceScheduler::IsRunning(m_move) &&
           glm::distance(GetTransform()->GetPosition(), m_startPosition) < 1e-3f;
}

void GlitterPot::Update() {
    ShowGlitterLeft();
    // A resize moved the pixel grid under a drag that goes on: the last position moves with it.
    if (m_dragging) m_initialMousePos += gp::Vec3(gp::Input::RebaseShift(), 0.0f);
    if (gp::Input::GetMouseButtonDown(0)) {
        if (m_canDrag && InputExtension::PressIsForThePicture()) {
            // Where the press happened: motion after it in the same frame is already the drag's.
            m_initialMousePos = gp::Input::PressPosition();
            StartPouring();
            // A quick click or a touchpad tap is a pour of this one frame, not one that goes on
            // by itself until the next release.
            m_releaseNextFrame = gp::Input::GetMouseButtonUp(0) && !gp::Input::GetMouseButton(0);
        }
    } else if ((gp::Input::GetMouseButtonUp(0) || m_releaseNextFrame) && m_dragging) {
        // So is the motion up to a release, so that a frame holding both loses none of it.
        if (gp::Input::GetMouseButtonUp(0)) DragTo(gp::Input::ReleasePosition());
        StopPouring();
    }
    if (gp::Input::GetMouseButton(0) && m_dragging) DragTo(gp::Input::MousePosition());
}

void GlitterPot::DragTo(const gp::Vec3& pointer) {
    const gp::Vec3 d = pointer - m_initialMousePos;
    const float dt = gp::Time::DeltaTime();
    gp::Transform* t = GetTransform();
    t->SetPosition(t->GetPosition() + gp::Vec3(0.0f, 0.0f, d.y * m_speed * dt));
    t->SetPosition(t->GetPosition() + gp::Vec3(d.x * m_speed * dt, 0.0f, 0.0f));
    KeepInView();
    m_initialMousePos = pointer;
}

void GlitterPot::StartPouring() {
    if (gp::CapsuleCollider* capsule = m_capsule.Get()) capsule->SetEnabled(true);
    m_dragging = true;
    CrossFade(ANIM_POTPOURGLITTER);
    ShowPourGuide(true);
    if (!m_spent) LMAudio::SoundCue::StartLoop(&LMAudio::AudioSoundList::GlitterPour);
}

void GlitterPot::StopPouring() {
    if (gp::CapsuleCollider* capsule = m_capsule.Get()) capsule->SetEnabled(false);
    m_dragging = false;
    m_releaseNextFrame = false;
    CrossFade(ANIM_POTREADYTOPOUROUTRO);
    ShowPourGuide(false);
    if (!m_spent) LMAudio::SoundCue::StopLoop();
}

void GlitterPot::KeepInView() {
    gp::Camera* camera = gp::Camera::Main();
    if (!camera) return;
    gp::Transform* t = GetTransform();
    const gp::Vec3 position = t->GetPosition();
    const gp::Vec3 v = camera->WorldToViewportPoint(position);
    if (v.z <= 0) return;  // behind the camera: no edge to hold it at
    const gp::Vec3 kept(std::clamp(v.x, VIEW_MARGIN_LEFT, 1.0f - VIEW_MARGIN_RIGHT),
                        std::clamp(v.y, VIEW_MARGIN_BOTTOM, 1.0f - VIEW_MARGIN_TOP), v.z);
    if (kept.x == v.x && kept.y == v.y) return;
    // The point at the pot's own height that the camera shows at the kept viewport point.
    const gp::Ray ray = camera->ViewportPointToRay(kept);
    if (std::abs(ray.direction.y) < 1e-6f) return;
    const float along = (position.y - ray.origin.y) / ray.direction.y;
    if (along <= 0) return;
    gp::Vec3 at = ray.origin + ray.direction * along;
    at.y = position.y;
    t->SetPosition(at);
}

void GlitterPot::ShowGlitterLeft() {
    const GlitterSpawnSystem* spawner =
        gp::World::HasDefault() ? gp::World::Default().GetSystem<GlitterSpawnSystem>() : nullptr;
    if (!spawner || spawner->glitterPot.Get() != this) return;
    const float left = spawner->GrainsLeft();
    const bool spent = spawner->Exhausted();
    if (left != m_glitterLeft) {
        m_glitterLeft = left;
        if (gp::MeshRenderer* mesh = m_potMesh.Get()) {
            if (const auto& material = mesh->GetMaterial()) {
                // From the authored line when full down to below the jar's floor when spent, so
                // that not even the sloshing surface shows then.
                const float floor =
                    -mesh->GetMesh()->GetBounds().max.y * mesh->GetTransform()->GetLossyScale().y;
                const float empty = floor - EMPTY_FILL_BELOW_FLOOR;
                material->SetFloat(FILL_AMOUNT, empty + (m_fullFill - empty) * left);
            }
        }
    }
    if (spent == m_spent) return;
    m_spent = spent;
    for (const gp::Ref<gp::ParticleSystem>& particles : m_PotGlitterParticles) {
        if (gp::ParticleSystem* p = particles.Get()) spent ? p->Stop() : p->Play();
    }
    if (m_dragging) {
        ShowPourGuide(true);
        spent ? LMAudio::SoundCue::StopLoop()
              : LMAudio::SoundCue::StartLoop(&LMAudio::AudioSoundList::GlitterPour);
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
    if (m_dragging && !m_spent) LMAudio::SoundCue::StopLoop();
    m_canDrag = false;
    m_dragging = false;
    m_releaseNextFrame = false;
    // The release that would have closed the capsule will not come: pouring has ended here.
    if (gp::CapsuleCollider* capsule = m_capsule.Get()) capsule->SetEnabled(false);
    if (m_potAnimator) m_potAnimator->PlayAnimation(ANIM_POTPOUROUTRO, {}, 0, false);
    StopSequence(m_move);
    m_move = StartSequence(MoveTo(m_startPosition, gp::Vec3(1.0f), false));
}

gp::Sequence GlitterPot::MoveTo(gp::Vec3 endPosition, gp::Vec3 targetScale, bool readyAtEnd) {
    const float duration = TRANSITION_SECONDS;
    float timer = 0;
    const gp::Vec3 startPosition = GetTransform()->GetPosition();
    while (timer < duration) {
        timer += gp::Time::DeltaTime();
        const float k = std::min(timer / duration, 1.0f);
        gp::Transform* t = GetTransform();
        t->SetPosition(gp::SlerpVector(startPosition, endPosition, k));
        const gp::Vec3 scale = t->GetLocalScale();
        t->SetLocalScale(scale + (targetScale - scale) * k);
        co_await gp::NextFrame{};
    }
    if (readyAtEnd) {
        m_canDrag = true;
        gp::Log::Info(gp::Str("level: the pot ", GetGameObject()->GetName(), " is ready to pour at frame ",
                              gp::Time::FrameCount()));
    }
}

void GlitterPot::CrossFade(const char* state) {
    if (!m_potAnimator) return;
    if (gp::Animator* animator = m_potAnimator->GetAnimator()) animator->CrossFade(state, CROSS_FADE);
}

void GlitterPot::ShowPourGuide(bool show) {
    gp::GameObject* empty = m_pourGuideEmpty.Get();
    const bool showEmpty = show && m_spent && empty;
    if (gp::GameObject* guide = m_pourGuide.Get()) guide->SetActive(show && !showEmpty);
    if (empty) empty->SetActive(showEmpty);
}

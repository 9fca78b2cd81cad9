/*
 * Samples the pointer in Update and applies the push in FixedUpdate, with m_directionVec as the
 * link between them. Each physics step uses the latest direction, however many frames or steps lie
 * between. The direction has unit length or is zero, so how far the pointer was dragged does not
 * change the force.
 */
#include "game/interaction/InfinityControls.h"

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"

GP_REFLECT_ENUM(InfinityControls::Direction, {{"NON_INVERT", InfinityControls::Direction::NON_INVERT},
                                              {"INVERT", InfinityControls::Direction::INVERT}});

GP_REFLECT(InfinityControls) {
    t.Base<gp::Behaviour>();
    t.Field("m_speed", &InfinityControls::m_speed);
    t.Field("m_rotationLerp", &InfinityControls::m_rotationLerp);
    t.Field("m_direction", &InfinityControls::m_direction);
    t.Field("m_setLookAt", &InfinityControls::m_setLookAt);
    t.Field("m_initialMousePress", &InfinityControls::m_initialMousePress);
    t.Field("m_directionVec", &InfinityControls::m_directionVec);
}

namespace {

// Gives zero for a very short vector instead of dividing by almost nothing, so a pointer still at
// its press point pushes nowhere.
gp::Vec3 Normalised(const gp::Vec3& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : gp::Vec3(0);
}

}  // namespace

void InfinityControls::Awake() {
    m_body = GetComponent<gp::Rigidbody>();
    m_camera = gp::Camera::Main();
}

void InfinityControls::Update() {
    // Without a camera the pointer is measured in screen pixels instead of viewport units; only
    // its direction counts.
    auto viewport = [this](const gp::Vec3& screen) {
        const gp::Camera* camera = m_camera.Get();
        return camera ? camera->ScreenToViewportPoint(screen) : screen;
    };
    if (gp::Input::GetMouseButtonDown(0)) m_initialMousePress = viewport(gp::Input::MousePosition());
    if (gp::Input::GetMouseButton(0)) {
        const gp::Vec3 v = Normalised(viewport(gp::Input::MousePosition()) - m_initialMousePress);
        // Lays the screen direction on the ground plane. A press at (0.5, 0.5) dragged to (0.8,
        // 0.9) differs by (0.3, 0.4), which normalises to (0.6, 0.8) and becomes (0.6, 0, 0.8).
        m_directionVec = gp::Vec3(v.x, 0, v.y);
    } else {
        m_directionVec = gp::Vec3(0);
    }
}

void InfinityControls::FixedUpdate() { MoveInDirection(m_directionVec); }

void InfinityControls::MoveInDirection(const gp::Vec3& dir) {
    // The squared length is compared, so 1e-10 stands for a length of 0.00001, the same limit as
    // in Normalised.
    if (glm::dot(dir, dir) < 1e-10f) return;
    // The enum values are 1 and -1 and serve directly as the factor, so a new Direction value
    // would also scale the force.
    const float sign = static_cast<float>(m_direction);
    // With the default speed of 10 and a step of 0.02 seconds, a unit direction gives a force of
    // 0.2. A missing body skips the push but not the turn below.
    if (gp::Rigidbody* body = m_body.Get())
        body->AddForce(dir * m_speed * sign * gp::Time::FixedDeltaTime(), gp::ForceMode::FORCE);
    if (!m_setLookAt) return;
    gp::Vec3 facing = dir * sign;
    facing.y = 0;
    // A purely vertical direction has nothing left once y is cleared, and normalising it would
    // divide by zero.
    if (glm::dot(facing, facing) < 1e-10f) return;
    const gp::Quat target = gp::LookRotation(glm::normalize(facing), gp::Vec3(0, 1, 0));
    gp::Transform* t = GetTransform();
    // Covers a share of what remains, so at 0.5 a turn of 90 degrees leaves 45 after one step and
    // 22.5 after two.
    t->SetRotation(glm::slerp(t->GetRotation(), target, m_rotationLerp));
}

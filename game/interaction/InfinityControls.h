#pragma once
// Steers a rigid body along the direction the pointer is dragged from where it was pressed:
// screen right pushes towards world +x, screen up towards world +z (both flipped with INVERT).
// With m_setLookAt the body also turns, a share of the way each physics step, to face where it is
// pushed. Letting go stops the push.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class InfinityControls : public gp::Behaviour {
public:
    enum class Direction : std::int32_t { NON_INVERT = 1, INVERT = -1 };

    gp::Vec3 GetMoveDirecrtion() const { return m_directionVec; }
    float GetSpeed() const { return m_speed; }
    void MoveInDirection(const gp::Vec3& dir);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    GP_REFLECT_ACCESS(InfinityControls);

    float m_speed = 10;           // force gain
    float m_rotationLerp = 0.5f;  // share of the remaining turn per physics step
    Direction m_direction = Direction::NON_INVERT;
    bool m_setLookAt = false;
    gp::Ref<gp::Rigidbody> m_body;
    gp::Vec3 m_initialMousePress{0, 0, 0};  // viewport, 0 to 1
    gp::Vec3 m_directionVec{0, 0, 0};
    gp::Ref<gp::Camera> m_camera;
};

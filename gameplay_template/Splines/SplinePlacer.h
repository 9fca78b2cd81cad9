#pragma once
// Places ceil(m_density) copies of a template along a spline at its first frame, evenly from
// t = 0 (never at t = 1), as children of this object; with m_faceDirection each copy turns along
// the spline with the chosen axis of this object as its up. Without a spline or a template it logs
// "Spline is null" or "Object to spawn on spline is null" and places nothing.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace LMGameplay {

class Spline;

class SplinePlacer : public gp::Behaviour {
public:
    enum class DirectionVector : std::int32_t {
        UP = 0,
        DOWN = 1,
        FORWARD = 2,
        BACKWARD = 3,
        LEFT = 4,
        RIGHT = 5
    };

    // The axis of `transform` that a direction names (LEFT is -right).
    static gp::Vec3 Axis(const gp::Transform& transform, DirectionVector direction);

    void Start() override;

private:
    GP_REFLECT_ACCESS(SplinePlacer);

    gp::Ref<Spline> m_spline;
    float m_density = 3;  // number of copies
    gp::Ref<gp::GameObject> m_objectToSpawn;
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = DirectionVector::UP;
};

}  // namespace LMGameplay

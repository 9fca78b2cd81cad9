/*
 * Spawns a row of copies along a spline once, in Start, and registers the fields that steer it.
 * Start resolves the spline and the template, then steps a parameter from 0 and asks the spline
 * for a point at each step, and for a velocity when the copies are to turn. Axis supplies the up
 * vector for that turn. Nothing is kept of the copies, so changing the fields after Start moves
 * nothing.
 */
#include "gameplay_template/Splines/SplinePlacer.h"

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Resources.h"
#include "gameplay_template/Splines/Spline.h"

GP_REFLECT_ENUM(LMGameplay::SplinePlacer::DirectionVector,
                {{"UP", LMGameplay::SplinePlacer::DirectionVector::UP},
                 {"DOWN", LMGameplay::SplinePlacer::DirectionVector::DOWN},
                 {"FORWARD", LMGameplay::SplinePlacer::DirectionVector::FORWARD},
                 {"BACKWARD", LMGameplay::SplinePlacer::DirectionVector::BACKWARD},
                 {"LEFT", LMGameplay::SplinePlacer::DirectionVector::LEFT},
                 {"RIGHT", LMGameplay::SplinePlacer::DirectionVector::RIGHT}});

GP_REFLECT(LMGameplay::SplinePlacer) {
    using LMGameplay::SplinePlacer;
    t.Base<gp::Behaviour>();
    t.Field("m_spline", &SplinePlacer::m_spline);
    t.Field("m_density", &SplinePlacer::m_density);
    t.Field("m_objectToSpawn", &SplinePlacer::m_objectToSpawn);
    t.Field("m_faceDirection", &SplinePlacer::m_faceDirection);
    t.Field("m_rotationDirection", &SplinePlacer::m_rotationDirection);
}

namespace LMGameplay {

gp::Vec3 SplinePlacer::Axis(const gp::Transform& transform, DirectionVector direction) {
    switch (direction) {
        case DirectionVector::UP:
            return transform.Up();
        case DirectionVector::DOWN:
            return -transform.Up();
        case DirectionVector::FORWARD:
            return transform.Forward();
        case DirectionVector::BACKWARD:
            return -transform.Forward();
        case DirectionVector::LEFT:
            return -transform.Right();
        case DirectionVector::RIGHT:
            return transform.Right();
    }
    // Reached only by a value outside the six enumerators, such as a stray integer in saved data;
    // it then counts as UP.
    return transform.Up();
}

void SplinePlacer::Start() {
    Spline* spline = m_spline.Get();
    gp::GameObject* model = m_objectToSpawn.Get();
    // Each missing reference is logged before the shared return, so an object lacking both reports
    // both.
    if (!spline) gp::Log::Error(GetPath() + ": Spline is null");
    if (!model) gp::Log::Error(GetPath() + ": Object to spawn on spline is null");
    if (!spline || !model) return;
    if (spline->ControlPointCount() < 4) {
        gp::Log::Error(GetPath() + ": the spline has fewer than two anchors, so nothing is placed on it");
        return;
    }
    gp::Transform* self = GetTransform();
    float s = 0;
    // A density of 3 gives s = 0, 1/3 and 2/3, and 2.5 gives three copies at 0, 0.4 and 0.8. At
    // zero or below the loop never runs, so the division by m_density is not reached.
    for (int k = 0; static_cast<float>(k) < m_density; ++k) {
        gp::GameObject* copy =
            gp::Resources::Instantiate(model, spline->GetPoint(s), gp::Quat(1, 0, 0, 0), self);
        if (copy && m_faceDirection)
            copy->GetTransform()->LookAt(self->GetLocalPosition() + spline->GetVelocity(s),
                                         Axis(*self, m_rotationDirection));
        s += 1.0f / m_density;
    }
}

}  // namespace LMGameplay

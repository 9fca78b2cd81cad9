#pragma once
// The physics body components of an entity. All plain values: the entity world stores them in
// packed chunk columns and copies them with memcpy. A body takes part in the physics step while it
// carries PhysicsVelocity; once a game strips the components the step never sees it again.
#include <cstdint>
#include <type_traits>

#include "engine/base/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsMaterial.h"

namespace gp {

struct PhysicsVelocity {
    Vec3 linear{0.0f};   // world units per second
    Vec3 angular{0.0f};  // radians per second about world axes through the body origin
};

// Mass about the body origin, which is also the centre of its collider. A body with velocity but
// no mass (or inverse mass 0 and inverse inertia 0) is kinematic: it moves with its velocity,
// ignores gravity and is not pushed by contacts.
struct PhysicsMass {
    float inverseMass = 1.0f;   // 1 / kg; 0 = infinite
    Vec3 inverseInertia{1.0f};  // 1 / (kg m^2) about the body's local axes; 0 locks a turn

    static PhysicsMass FromShape(const ColliderShape& shape, float mass) {
        const Vec3 inertia = shape.Inertia(mass);
        PhysicsMass m;
        m.inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
        for (int i = 0; i < 3; ++i) m.inverseInertia[i] = inertia[i] > 0.0f ? 1.0f / inertia[i] : 0.0f;
        return m;
    }
    static PhysicsMass Kinematic() { return {0.0f, Vec3(0.0f)}; }
};

struct PhysicsGravityFactor {
    float value = 1.0f;  // multiplies the world's gravity; 0 = weightless
};

// Velocity lost per second: v *= 1 / (1 + linear * dt) each step, likewise for the angular part.
struct PhysicsDamping {
    float linear = 0.01f;   // 1 / s, >= 0
    float angular = 0.05f;  // 1 / s, >= 0
};

struct PhysicsCollider {
    ColliderShape shape;
    PhysicsMaterial material;
};

// Free bits for game code to mark bodies with; the step carries them and never reads them.
struct PhysicsCustomTags {
    std::uint8_t value = 0;
};

static_assert(std::is_trivially_copyable_v<PhysicsVelocity>);
static_assert(std::is_trivially_copyable_v<PhysicsMass>);
static_assert(std::is_trivially_copyable_v<PhysicsGravityFactor>);
static_assert(std::is_trivially_copyable_v<PhysicsDamping>);
static_assert(std::is_trivially_copyable_v<PhysicsCollider>);
static_assert(std::is_trivially_copyable_v<PhysicsCustomTags>);

}  // namespace gp

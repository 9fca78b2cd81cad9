#pragma once
// Object physics: the colliders, flat colliders and rigid bodies of scene objects while they are
// enabled on active objects. Once per fixed step, right after the behaviours' FixedUpdate:
//   1. dynamic rigid bodies move (gravity, forces, drag) and are pushed out of static colliders;
//   2. trigger contacts are found (sort-and-sweep on the colliders' bounds, then the exact shape
//      test) and their changes reported to the ITrigger*Handler behaviours of both objects: the
//      3D contacts first, then the flat ones; in each, the ended contacts, then the new ones.
// Before every entity simulation phase the static colliders are fed to the entity physics step's
// registry of scene colliders: added, moved and removed as their objects changed.
//
// A contact needs a trigger on at least one side (two triggers meet too) and two different
// objects. Everything runs on the main thread.
#include <span>

#include "engine/base/Math.h"

namespace gp {

class Collider;
class Collider2D;
class Rigidbody;
class StaticColliderSet;

struct ObjectPhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};   // for rigid bodies, units / s^2
    int contactPasses = 4;              // push-out passes per body per step, >= 1
    float restitutionThreshold = 1.0f;  // slower approaches never bounce, units / s
};

class ObjectPhysics {
public:
    static ObjectPhysicsSettings& Settings();

    // Where static colliders go. The engine points it at the default entity world's physics step
    // when it starts; nullptr feeds nowhere. A new target takes every fed collider out of the old
    // one and into itself.
    static void SetStaticTarget(StaticColliderSet* target);
    static StaticColliderSet* StaticTarget();

    // One fixed step of `dt` seconds; the engine runs it after FixedUpdate.
    static void Step(float dt);
    // Brings the static registry up to date with the colliders and their objects.
    static void SyncStatics();

    // What is enabled, in no particular order; valid until something is enabled or disabled.
    static std::span<Collider* const> Colliders();
    static std::span<Collider2D* const> Colliders2D();
    static std::span<Rigidbody* const> Bodies();

    // From the components' OnEnable / OnDisable.
    static void Register(Collider* collider);
    static void Unregister(Collider* collider);
    static void Register(Collider2D* collider);
    static void Unregister(Collider2D* collider);
    static void Register(Rigidbody* body);
    static void Unregister(Rigidbody* body);

    // Forgets every collider, body and contact (engine stop).
    static void Reset();

private:
    static void BuildProxies();
    static void StepBodies(float dt);
    static void FindContacts();
    static void FindContacts2D();
    static void Feed(Collider* collider);
    static void Unfeed(Collider* collider);
};

}  // namespace gp

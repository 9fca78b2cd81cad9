/*
 * Simulates poured grains as Bullet spheres over two static boxes and counts how many come to
 * rest. Step advances the world and writes a rest flag for each flying grain, FreezeSettled takes
 * the flagged ones out and returns their bodies to a pool, and Add draws from that pool before
 * creating new bodies. The flying list and the rest flags are parallel arrays, so both must grow
 * and shrink together. Everything but the includes is compiled only when GP_HAVE_BULLET is set.
 */
#include "bench/support/BulletPour.h"

#include <cmath>
#include <vector>

#if GP_HAVE_BULLET
#include <btBulletDynamicsCommon.h>
#endif

namespace gp::bench {

#if GP_HAVE_BULLET

namespace {
btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
}  // namespace

struct BulletPour::World {
    World()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration),
          paperShape(Bt(PAPER_HALF)),
          tableShape(Bt(TABLE_HALF)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The two boxes touch: the table's top is at 0.35 + 0.3 = 0.65, the paper's underside at
        // 0.70 - 0.05 = 0.65.
        AddStatic(&paperShape, PAPER_CENTER);
        AddStatic(&tableShape, TABLE_CENTER);
    }
    ~World() {
        // Members die in reverse order, bodies before the world, so the world must let go of them
        // first. Pooled bodies have already left it.
        for (btRigidBody* b : flying) world.removeRigidBody(b);
        for (auto& b : statics) world.removeRigidBody(b.get());
    }

    void AddStatic(btCollisionShape* shape, const Vec3& center) {
        // Zero mass makes the body static in Bullet.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(Bt(center));
        info.m_friction = SURFACE_FRICTION;
        info.m_restitution = 0.0f;
        statics.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(statics.back().get());
    }

    // Bullet bodies cannot carry a radius inline: one shared shape per tenth of a millimetre.
    btSphereShape* Shape(float radius) {
        // A radius of 0.04003 rounds to key 400 and shares the 0.04 sphere.
        const long key = std::lround(radius * 10000.0f);
        for (auto& [k, shape] : shapes) {
            if (k == key) return shape.get();
        }
        shapes.emplace_back(key, std::make_unique<btSphereShape>(static_cast<float>(key) / 10000.0f));
        return shapes.back().second.get();
    }

    // Pooled bodies, so the timing is Bullet's step rather than the allocator.
    btRigidBody* Acquire(btSphereShape* shape) {
        btVector3 inertia;
        shape->calculateLocalInertia(GRAIN_MASS, inertia);
        if (!pool.empty()) {
            btRigidBody* body = pool.back();
            pool.pop_back();
            // Friction and damping are the same for every grain and stay as they were; Add sets
            // the transform and velocities.
            body->setCollisionShape(shape);
            body->setMassProps(GRAIN_MASS, inertia);
            body->updateInertiaTensor();
            body->clearForces();
            // Bullet may have put the body to sleep before it was pooled, and re-adding it would
            // not wake it.
            body->forceActivationState(ACTIVE_TAG);
            return body;
        }
        btRigidBody::btRigidBodyConstructionInfo info(GRAIN_MASS, nullptr, shape, inertia);
        info.m_friction = GRAIN_FRICTION;
        info.m_rollingFriction = GRAIN_ROLLING_FRICTION;
        info.m_restitution = 0.0f;
        info.m_linearDamping = GRAIN_LINEAR_DAMPING;
        info.m_angularDamping = GRAIN_ANGULAR_DAMPING;
        owned.push_back(std::make_unique<btRigidBody>(info));
        return owned.back().get();
    }

    // The world holds pointers to the four members above it, so they must be declared first and
    // outlive it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape paperShape, tableShape;
    std::vector<std::pair<long, std::unique_ptr<btSphereShape>>> shapes;
    // Owns every grain body; the flying and pool lists only point into it.
    std::vector<std::unique_ptr<btRigidBody>> statics, owned;
    std::vector<btRigidBody*> flying, pool;
    std::vector<std::uint8_t> settled;
    std::size_t frozen = 0, landed = 0;
};

BulletPour::BulletPour() : m_world(std::make_unique<World>()) {}
BulletPour::~BulletPour() = default;

void BulletPour::FreezeSettled() {
    World& w = *m_world;
    // Runs backwards because removal moves the last entry into slot i, and that entry has already
    // been checked.
    for (std::size_t i = w.flying.size(); i-- > 0;) {
        if (!w.settled[i]) continue;
        const btVector3& p = w.flying[i]->getWorldTransform().getOrigin();
        // Height is ignored: a grain at x = 5.2 counts as frozen but not as landed.
        if (std::abs(p.x() - PAPER_CENTER.x) <= PAPER_HALF.x &&
            std::abs(p.z() - PAPER_CENTER.z) <= PAPER_HALF.z) {
            ++w.landed;
        }
        ++w.frozen;
        w.world.removeRigidBody(w.flying[i]);
        w.pool.push_back(w.flying[i]);
        w.flying[i] = w.flying.back();
        w.flying.pop_back();
        w.settled[i] = w.settled.back();
        w.settled.pop_back();
    }
}

void BulletPour::Add(std::span<const GrainSpawn> spawns) {
    World& w = *m_world;
    for (const GrainSpawn& s : spawns) {
        btRigidBody* body = w.Acquire(w.Shape(s.radius));
        const Quat& q = s.rotation;
        body->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(s.position)));
        body->setLinearVelocity(btVector3(0, -s.speed, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        w.world.addRigidBody(body);
        w.flying.push_back(body);
        // Starts unsettled, so a grain cannot freeze before its first step.
        w.settled.push_back(0);
    }
}

void BulletPour::Step(float dt) {
    World& w = *m_world;
    // With zero substeps Bullet advances exactly once by dt, without accumulating time.
    w.world.stepSimulation(dt, 0, dt);
    for (std::size_t i = 0; i < w.flying.size(); ++i) {
        const btVector3& v = w.flying[i]->getLinearVelocity();
        w.settled[i] = InRestBox(Vec3(v.x(), v.y(), v.z())) ? 1 : 0;
    }
}

std::size_t BulletPour::Flying() const { return m_world->flying.size(); }
std::size_t BulletPour::Frozen() const { return m_world->frozen; }
std::size_t BulletPour::Landed() const { return m_world->landed; }

#endif

}  // namespace gp::bench

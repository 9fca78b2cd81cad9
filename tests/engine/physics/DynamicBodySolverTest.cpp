/*
 * Steps small scenes with DynamicBodySolver and checks the resulting positions and velocities
 * against values worked out by hand, against limits or, for determinism, against the bits of a
 * reference run. A test registers static colliders, adds sphere bodies to a DynamicBodyBuffer and
 * hands the buffer's columns to the solver, which advances them in place by DT. The test then
 * reads the same buffer back by index, in the order the bodies were added. Table-driven tests
 * build a new solver and buffer for each case, so no state carries over.
 */
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <cstring>

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/DynamicBodyBuffer.h"
#include "engine/physics/DynamicBodySolver.h"
#include "tests/engine/physics/GlitterScene.h"

using namespace gp;
using namespace gp::test;

namespace {

// Has to equal the gravity the solver applies by default, since no test here sets it and the
// free-fall formulas depend on it.
constexpr float G = 9.81f;

// Damping is zeroed so that a ball in free flight keeps its speed and simple closed forms hold.
// The collider is set before the mass because the mass is computed from its shape.
BodyDef Ball(const Vec3& position, const Vec3& velocity, float radius, const PhysicsMaterial& material = {}) {
    BodyDef d;
    d.position = position;
    d.velocity.linear = velocity;
    d.collider = {ColliderShape::Sphere(radius), material};
    d.mass = PhysicsMass::FromShape(d.collider.shape, 1.0f);
    d.damping = {0.0f, 0.0f};
    return d;
}

void StepN(DynamicBodySolver& solver, DynamicBodyBuffer& bodies, const StaticColliderSet& statics,
           int steps) {
    for (int i = 0; i < steps; ++i) solver.Step(bodies.Columns(), statics, DT);
}

}  // namespace

// Sixty steps are compared with the closed form of the discrete integration, not of continuous
// motion. For the plain fall the step sum is 60 * 61 / 2 = 1830, so the drop is 9.81 * 1830 / 3600
// = 4.987, where g * t * t / 2 would give 4.905 and miss the 1e-3 tolerance.
TEST(DynamicBodySolver, FreeFallFollowsGravityFactorAndDamping) {
    struct Case {
        const char* name;
        float gravityFactor, linearDamping;
        Vec3 v0;
    };
    const Case cases[] = {
        {"plain fall", 1.0f, 0.0f, {0, 0, 0}},     {"thrown sideways", 1.0f, 0.0f, {3, 2, -1}},
        {"half gravity", 0.5f, 0.0f, {0, -2, 0}},  {"weightless", 0.0f, 0.0f, {1, 0, 0}},
        {"double gravity", 2.0f, 0.0f, {0, 0, 0}}, {"damped, weightless", 0.0f, 2.0f, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        DynamicBodyBuffer bodies;
        BodyDef d = Ball({0, 100, 0}, c.v0, 0.05f);
        d.gravityFactor.value = c.gravityFactor;
        d.damping.linear = c.linearDamping;
        bodies.Add(d);
        DynamicBodySolver solver;
        const int n = 60;
        StepN(solver, bodies, StaticColliderSet{}, n);
        // Semi-implicit Euler: velocity first, then position with the new velocity.
        const float damp = std::pow(1.0f / (1.0f + c.linearDamping * DT), static_cast<float>(n));
        const Vec3 g(0, -G * c.gravityFactor, 0);
        // The gravity term ignores damping, which holds only because the damped case is
        // weightless. A case with both would need a damped sum for gravity as well.
        Vec3 expectV = c.v0 * damp + g * (n * DT);
        Vec3 expectX(0, 100, 0);
        // The undamped cases need their own formula: without damping k is 1 and the geometric sum
        // below would divide by zero.
        if (c.linearDamping == 0.0f) {
            expectX += c.v0 * (n * DT) + g * (DT * DT * n * (n + 1) / 2.0f);
        } else {
            // Each step scales the velocity by k before moving, so the path is v0 * DT * (k + k^2
            // + ... + k^n). With damping 2, k is 0.9677 and damp 0.1398, so the ball starting at
            // speed 4 travels about 1.72.
            const float k = 1.0f / (1.0f + c.linearDamping * DT);
            expectX += c.v0 * (DT * k * (1.0f - damp) / (1.0f - k));
        }
        const Vec3 v = bodies.Velocities()[0].linear, x = bodies.Positions()[0];
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(v[a], expectV[a], 1e-4f) << c.name;
            EXPECT_NEAR(x[a], expectX[a], 1e-3f) << c.name;
        }
    }
}

// The wall covers 30 * 2 / 60 = 1 unit. The surfaces start 0.25 apart, so it reaches the ball
// after about 7.5 steps and pushes it for the rest of the run.
TEST(DynamicBodySolver, KinematicBodyKeepsItsVelocityAndPushesDynamicOnes) {
    DynamicBodyBuffer bodies;
    BodyDef wall = Ball({0, 0, 0}, {2, 0, 0}, 0.5f);
    wall.mass = PhysicsMass::Kinematic();
    bodies.Add(wall);
    BodyDef ball = Ball({1.0f, 0, 0}, {0, 0, 0}, 0.25f);
    ball.gravityFactor.value = 0.0f;
    bodies.Add(ball);
    DynamicBodySolver solver;
    StepN(solver, bodies, StaticColliderSet{}, 30);
    // Compared exactly: neither the contact nor gravity may change a kinematic velocity by even a
    // rounding error.
    EXPECT_EQ(bodies.Velocities()[0].linear, Vec3(2, 0, 0));
    EXPECT_NEAR(bodies.Positions()[0].x, 1.0f, 1e-4f);
    EXPECT_NEAR(bodies.Positions()[0].y, 0.0f, 1e-6f) << "no gravity on a kinematic body";
    EXPECT_GE(bodies.Velocities()[1].linear.x, 2.0f - 1e-3f) << "the ball is carried along";
    // The radii add up to 0.75, so the centres may come at most 0.01 closer than touching.
    EXPECT_GE(bodies.Positions()[1].x - bodies.Positions()[0].x, 0.75f - 0.01f);
}

// A resting body must neither sink nor creep: after it has landed its position stays put.
TEST(DynamicBodySolver, RestsOnStaticCollidersWithoutJitter) {
    struct Case {
        const char* name;
        PhysicsCollider support;
        Vec3 supportPosition;
        Quat supportRotation;
        Vec3 start;
    };
    // Friction, restitution, rolling resistance. The 20 degree slope needs a friction of tan(20) =
    // 0.36 to hold, which 0.8 exceeds, and the rolling resistance keeps the ball from rolling down
    // instead of sliding.
    const PhysicsMaterial grippy{0.8f, 0.0f, 1.0f};
    const Case cases[] = {
        {"flat box",
         {ColliderShape::Box({2, 0.05f, 2}), grippy},
         {0, 0, 0},
         Quat(1, 0, 0, 0),
         {0.3f, 0.2f, 0}},
        {"box tilted 20 degrees",
         {ColliderShape::Box({2, 0.05f, 2}), grippy},
         {0, 0, 0},
         glm::angleAxis(glm::radians(20.0f), Vec3(0, 0, 1)),
         {0.0f, 0.2f, 0}},
        {"top of a sphere", {ColliderShape::Sphere(0.5f), grippy}, {0, 0, 0}, Quat(1, 0, 0, 0), {0, 0.7f, 0}},
        {"top of a lying capsule",
         {ColliderShape::Capsule(0.3f, 1.0f), grippy},
         {0, 0, 0},
         glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)),
         {0.4f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        StaticColliderSet statics;
        statics.Add(c.support, c.supportPosition, c.supportRotation);
        DynamicBodyBuffer bodies;
        bodies.Add(Ball(c.start, {0, 0, 0}, 0.04f, grippy));
        DynamicBodySolver solver;
        // One second is ample for landing: the longest drop, 0.16, takes about 11 steps. The
        // reference position must be taken after that, or the fall itself would count as drift.
        StepN(solver, bodies, statics, 60);
        const Vec3 landed = bodies.Positions()[0];
        float drift = 0.0f, speed = 0.0f;
        for (int i = 0; i < 240; ++i) {
            solver.Step(bodies.Columns(), statics, DT);
            // The largest distance over all 240 steps is kept, so a wobble that returns to its
            // starting point is caught too.
            drift = std::max(drift, glm::length(bodies.Positions()[0] - landed));
            speed = std::max(speed, glm::length(bodies.Velocities()[0].linear));
        }
        EXPECT_LT(drift, 1e-5f) << c.name;
        EXPECT_LT(speed, 1e-3f) << c.name;
        // It rests on the surface, not in it.
        const StaticCollider& s = statics.Enabled()[0];
        // Measured against the stored collider with its pose, so one check serves the flat, tilted
        // and curved supports. The tolerance applies both ways: sunk in and hovering both fail.
        const float gap =
            SphereVsShape(bodies.Positions()[0], 0.04f, s.shape, s.position, s.rotation, s.inverseRotation)
                .separation;
        EXPECT_NEAR(gap, 0.0f, 0.003f) << c.name;
    }
}

// At 30 units/s a grain moves 0.5 per step, five times the plate's thickness.
TEST(DynamicBodySolver, FastBodiesDoNotTunnelThroughAThinBox) {
    struct Case {
        const char* name;
        Quat plateRotation;
        Vec3 start, velocity;
        float radius;
    };
    const Quat flat(1, 0, 0, 0);
    const Quat wall = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));  // plate normal along x
    const Quat slanted = glm::angleAxis(glm::radians(35.0f), glm::normalize(Vec3(1, 0, 1)));
    const Case cases[] = {
        {"straight down", flat, {0, 1.23f, 0}, {0, -30, 0}, 0.03f},
        {"oblique", flat, {-1.0f, 1.0f, 0.2f}, {6, -28, -4}, 0.05f},
        {"into a wall", wall, {-1.37f, 0.3f, 0}, {30, 0, 0}, 0.04f},
        {"slanted plate", slanted, {0.2f, 1.1f, -0.1f}, {0, -30, 0}, 0.03f},
    };
    for (const Case& c : cases) {
        StaticColliderSet statics;
        statics.Add({ColliderShape::Box({1.5f, 0.05f, 1.5f}), {0.5f, 0.0f, 0.0f}}, {0, 0, 0},
                    c.plateRotation);
        DynamicBodyBuffer bodies;
        bodies.Add(Ball(c.start, c.velocity, c.radius));
        const Quat toPlate = glm::conjugate(c.plateRotation);
        // In the plate's frame its normal is y, so the sign of local y tells which face the ball
        // starts on. For the wall, the start x of -1.37 becomes a local y of 1.37.
        const float side = (toPlate * c.start).y > 0.0f ? 1.0f : -1.0f;
        DynamicBodySolver solver;
        int overPlate = 0;
        for (int i = 0; i < 60; ++i) {
            solver.Step(bodies.Columns(), statics, DT);
            // Past the plate's rim the ball may fall freely; over it, it must stay on its side.
            const Vec3 local = toPlate * bodies.Positions()[0];
            if (std::abs(local.x) > 1.5f || std::abs(local.z) > 1.5f) continue;
            ++overPlate;
            // Checked after every step, not just at the end, so a ball that enters the plate and
            // is pushed back out also fails. With radius 0.03 the centre must stay more than 0.075
            // from the plate's middle plane.
            ASSERT_GT(side * local.y, 0.05f + c.radius - 0.005f)
                << c.name << ": into the plate at step " << i;
        }
        // Guards against a vacuous pass: a ball that left the plate's area at once would skip the
        // check above each time.
        EXPECT_GT(overPlate, 10) << c.name;
    }
}

TEST(DynamicBodySolver, SlidesOffCurvedStaticCollidersOntoTheGround) {
    // Dropped off-centre on a sphere or across a capsule, a body follows the curve down and ends on
    // the ground beside it: the contact normal comes from the true closest point.
    struct Case {
        const char* name;
        ColliderShape shape;
        Quat rotation;
        Vec3 start;
        // Index of the position component that points off the shape's side: x for the sphere, z
        // for the capsule, whose axis lies along x once rotated.
        int awayAxis;
    };
    const Case cases[] = {
        {"sphere", ColliderShape::Sphere(0.5f), Quat(1, 0, 0, 0), {0.35f, 1.6f, 0}, 0},
        {"capsule along x",
         ColliderShape::Capsule(0.4f, 1.0f),
         glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)),
         {0.5f, 1.6f, 0.3f},
         2},
    };
    for (const Case& c : cases) {
        StaticColliderSet statics;
        statics.Add({c.shape, {0.3f, 0.0f, 0.0f}}, {0, 1.0f, 0}, c.rotation);
        // Half height 0.1 centred at -0.1 puts the ground's top at y = 0, so a resting ball of
        // radius 0.05 has its centre at 0.05.
        statics.Add({ColliderShape::Box({5, 0.1f, 5}), {0.8f, 0.0f, 0.0f}}, {0, -0.1f, 0});
        DynamicBodyBuffer bodies;
        bodies.Add(Ball(c.start, {0, 0, 0}, 0.05f, {0.3f, 0.0f, 0.0f}));
        DynamicBodySolver solver;
        StepN(solver, bodies, statics, 240);
        const Vec3 p = bodies.Positions()[0];
        EXPECT_NEAR(p.y, 0.05f, 0.01f) << c.name << ": ends on the ground";
        EXPECT_GT(std::abs(p[c.awayAxis]), 0.3f) << c.name << ": rolled off to the side it was dropped on";
        // The product is positive only if the ball ended on the side it was dropped on.
        EXPECT_GT(p[c.awayAxis] * c.start[c.awayAxis], 0.0f) << c.name;
    }
}

// The expected speed is restitution times approach, for example 0.5 * 5 = 2.5. The last case would
// give 0.8 * 0.5 = 0.4, but its approach is under the threshold, so 0 is expected.
TEST(DynamicBodySolver, RestitutionDecidesTheBounce) {
    struct Case {
        float restitution, approach, expectUp;
    };
    // Below the restitution threshold (1 unit/s) nothing bounces, whatever the material says.
    const Case cases[] = {{0.0f, 5.0f, 0.0f}, {0.5f, 5.0f, 2.5f}, {1.0f, 4.0f, 4.0f}, {0.8f, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        StaticColliderSet statics;
        statics.Add({ColliderShape::Box({1, 0.1f, 1}), {0.5f, c.restitution, 0.0f}}, {0, -0.1f, 0});
        DynamicBodyBuffer bodies;
        // The gap is half a step of travel, 0.042 at speed 5, so the ball meets the floor within
        // the first step. With gravity off, the speed after the bounce then stays as it is until
        // it is read.
        BodyDef d = Ball({0, 0.1f + c.approach * DT * 0.5f, 0}, {0, -c.approach, 0}, 0.1f,
                         {0.5f, c.restitution, 0.0f});
        d.gravityFactor.value = 0.0f;
        bodies.Add(d);
        DynamicBodySolver solver;
        StepN(solver, bodies, statics, 3);
        EXPECT_NEAR(bodies.Velocities()[0].linear.y, c.expectUp, 0.02f) << "e=" << c.restitution;
    }
}

// The masses are equal, so the final speeds are 1 - e and 1 + e: both 1 at e = 0, and exchanged to
// 0 and 2 at e = 1. The gap of 0.8 closes at speed 2 in about 24 of the 60 steps.
TEST(DynamicBodySolver, HeadOnPairConservesMomentum) {
    struct Case {
        float restitution, expectA, expectB;
    };
    const Case cases[] = {{0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 2.0f}};
    for (const Case& c : cases) {
        DynamicBodyBuffer bodies;
        for (float x : {-0.5f, 0.5f}) {
            BodyDef d = Ball({x, 0, 0}, {x < 0 ? 2.0f : 0.0f, 0, 0}, 0.1f, {0.5f, c.restitution, 0.0f});
            d.gravityFactor.value = 0.0f;
            bodies.Add(d);
        }
        DynamicBodySolver solver;
        StepN(solver, bodies, StaticColliderSet{}, 60);
        const float a = bodies.Velocities()[0].linear.x, b = bodies.Velocities()[1].linear.x;
        // Much tighter than the checks on the single speeds: the pair's impulses must cancel even
        // where the bounce itself is slightly off.
        EXPECT_NEAR(a + b, 2.0f, 1e-4f) << "e=" << c.restitution;
        EXPECT_NEAR(a, c.expectA, 0.02f) << "e=" << c.restitution;
        EXPECT_NEAR(b, c.expectB, 0.02f) << "e=" << c.restitution;
        EXPECT_GE(bodies.Positions()[1].x - bodies.Positions()[0].x, 0.2f - 0.005f)
            << "they never pass through";
    }
}

TEST(DynamicBodySolver, DisabledOrRemovedCollidersStopColliding) {
    StaticColliderSet statics;
    const StaticColliderId floor = statics.Add({ColliderShape::Box({1, 0.1f, 1}), {}}, {0, -0.1f, 0});
    // The last argument adds the ledge disabled. Its top at 1.1 lies between the ball's start at
    // 1.5 and the floor, so it would catch the ball if it took part.
    const StaticColliderId ledge =
        statics.Add({ColliderShape::Box({1, 0.1f, 1}), {}}, {0, 1.0f, 0}, Quat(1, 0, 0, 0), false);
    DynamicBodyBuffer bodies;
    bodies.Add(Ball({0, 1.5f, 0}, {0, 0, 0}, 0.1f));
    DynamicBodySolver solver;
    StepN(solver, bodies, statics, 60);
    EXPECT_NEAR(bodies.Positions()[0].y, 0.1f, 0.005f) << "fell past the disabled ledge onto the floor";

    // The floor's top moves to -1.0, so the ball of radius 0.1 comes to rest at -0.9.
    ASSERT_TRUE(statics.SetPose(floor, {0, -1.1f, 0}, Quat(1, 0, 0, 0)));
    StepN(solver, bodies, statics, 60);
    EXPECT_NEAR(bodies.Positions()[0].y, -0.9f, 0.005f) << "follows the moved floor down";

    ASSERT_TRUE(statics.Remove(floor));
    EXPECT_FALSE(statics.Contains(floor));
    EXPECT_FALSE(statics.SetEnabled(floor, true)) << "a removed id names nothing";
    // The freed slot is used again with a new generation, which is what lets a stale id be told
    // apart from the new collider.
    const StaticColliderId reused = statics.Add({ColliderShape::Box({1, 0.1f, 1}), {}}, {0, -5.1f, 0});
    EXPECT_EQ(reused.index, floor.index);
    EXPECT_NE(reused.generation, floor.generation);
    EXPECT_FALSE(statics.Contains(floor)) << "the old id does not alias the new collider";
    // A disabled collider still counts: the ledge and the reused slot make two.
    EXPECT_TRUE(statics.IsEnabled(ledge) == false && statics.Count() == 2);
    StepN(solver, bodies, statics, 120);
    EXPECT_NEAR(bodies.Positions()[0].y, -4.9f, 0.005f);
}

TEST(DynamicBodySolver, BodiesWithoutColliderOrOutsideTheRunsAreUntouched) {
    StaticColliderSet statics;
    statics.Add({ColliderShape::Box({5, 0.1f, 5}), {}}, {0, -0.1f, 0});
    DynamicBodyBuffer bodies;
    bodies.Add(Ball({0, 0.5f, 0}, {0, 0, 0}, 0.1f));
    bodies.Add(Ball({0, 0.5f, 0}, {0, 0, 0}, 0.1f));
    // A copy of the view, so changing its fields alters what the solver is given, not the buffer.
    // No body is added afterwards, so the same view serves all 60 steps.
    BodyColumns run = bodies.Columns();
    run.colliders = nullptr;  // the whole run passes through everything
    run.count = 1;            // and the second body is not part of this step at all
    DynamicBodySolver solver;
    for (int i = 0; i < 60; ++i) solver.Step(run, statics, DT);
    // Free fall takes the ball from 0.5 to about -4.5, far below the floor that would have stopped
    // it at 0.1.
    EXPECT_LT(bodies.Positions()[0].y, -1.0f);
    // Exact comparison, since a body beyond the run's count must not be written at all.
    EXPECT_EQ(bodies.Positions()[1], Vec3(0, 0.5f, 0));
    EXPECT_EQ(bodies.Velocities()[1].linear, Vec3(0.0f));
}

// The same inputs give the same bits whatever the threads, the task size, or how the bodies are
// split into runs (the entity world hands over one run per chunk).
TEST(DynamicBodySolver, DeterministicAcrossThreadsTaskSizesAndRuns) {
    struct Setup {
        const char* name;
        int threads, bodiesPerTask, runs, minBodiesForThreads;
    };
    // The threaded setups switch threads on at any size, so that the loops really run in parallel.
    const Setup setups[] = {{"1 thread", 1, 512, 1, 4096},
                            {"8 threads", 8, 512, 1, 0},
                            {"8 threads, small tasks", 8, 37, 1, 0},
                            {"4 threads, 5 runs", 4, 64, 5, 0},
                            {"8 threads, inline below the default size", 8, 64, 1, 4096}};
    std::vector<Vec3> reference;
    std::vector<PhysicsVelocity> referenceV;
    for (const Setup& s : setups) {
        // The limit lasts as long as this object, so it has to live through all the setup's steps
        // and end before the next setup sets its own.
        tbb::global_control control(tbb::global_control::max_allowed_parallelism, s.threads);
        StaticColliderSet statics;
        AddPaperAndTable(statics);
        DynamicBodyBuffer bodies;
        // Seeded anew with the same value, so every setup pours identical grains.
        Rng rng(99);
        DynamicBodySolver solver;
        solver.Settings().bodiesPerTask = s.bodiesPerTask;
        solver.Settings().minBodiesForThreads = s.minBodiesForThreads;
        for (int frame = 0; frame < 90; ++frame) {
            for (int i = 0; i < 30; ++i) {
                bodies.Add(Grain(Vec3(frame * 0.02f, 2.0f, 0) + rng.InsideUnitSphere(),
                                 {0, -rng.Range(2.0f, 5.0f), 0}, rng.Range(0.03f, 0.05f)));
            }
            // Taken again each frame after the new grains are added, so that the runs cover them.
            const BodyColumns all = bodies.Columns();
            std::vector<BodyColumns> runs;
            // Rounded up, so that no body is left over. The first frame's 30 bodies in 5 runs give
            // 6 per run; the last frame's 2700 give 540.
            const std::size_t per = (all.count + s.runs - 1) / s.runs;
            for (std::size_t begin = 0; begin < all.count; begin += per) {
                BodyColumns r = all;
                r.count = std::min(per, all.count - begin);
                // All the column pointers must advance by the same offset. One left behind would
                // combine a body with another body's data.
                r.positions += begin;
                r.rotations += begin;
                r.velocities += begin;
                r.masses += begin;
                r.colliders += begin;
                r.gravityFactors += begin;
                r.dampings += begin;
                runs.push_back(r);
            }
            solver.Step(runs, statics, DT);
        }
        // The stats describe the last step only. Without body pairs the comparison would miss the
        // part where the order of contacts matters.
        ASSERT_GT(solver.LastStats().pairContacts, 0u) << "the pour must exercise body pairs";
        const std::vector<Vec3> positions(bodies.Positions().begin(), bodies.Positions().end());
        const std::vector<PhysicsVelocity> velocities(bodies.Velocities().begin(), bodies.Velocities().end());
        // The first setup, on one thread, becomes the reference for the others and is not
        // compared.
        if (reference.empty()) {
            reference = positions;
            referenceV = velocities;
            continue;
        }
        ASSERT_EQ(positions.size(), reference.size());
        // Compares bits rather than values: with == a 0.0 and a -0.0 would pass as equal.
        EXPECT_EQ(std::memcmp(positions.data(), reference.data(), positions.size() * sizeof(Vec3)), 0)
            << s.name;
        EXPECT_EQ(
            std::memcmp(velocities.data(), referenceV.data(), velocities.size() * sizeof(PhysicsVelocity)), 0)
            << s.name;
    }
}

/*
 * Checks the overlap test between pairs of shapes and the move it reports for pushing the first
 * shape out of the second. A table of cases worked out by hand fixes the direction and distance
 * for each kind of pair. A second test draws random pairs and feeds the reported move back into
 * the same function, which needs no expected values. Both rest on the same convention: the
 * direction is the way A must go while B stays put.
 */
#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/physics/ColliderPenetration.h"

using namespace gp;

namespace {

// The identity rotation; the quaternion's w comes first.
const Quat NONE(1, 0, 0, 0);

}  // namespace

TEST(ColliderPenetration, KnownOverlapsOfEachPair) {
    struct Case {
        const char* name;
        ColliderShape a;
        Vec3 pa;
        Quat qa;
        ColliderShape b;
        Vec3 pb;
        Quat qb;
        // When false, direction and distance are placeholders and are not compared.
        bool overlap;
        Vec3 direction;
        float distance;
    };
    const Quat lying = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));  // capsule axis along x
    const Quat turned = glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0));
    const ColliderShape unitBox = ColliderShape::Box({1, 1, 1});
    // Shapes that only touch do not overlap: centres 2 apart with radii 1 and 1 give false.
    // "capsule through a box" leaves upwards, the shortest way out: 0.4 from its core to the top
    // face plus its radius 0.1 gives 0.5. The turned box reaches sqrt(2) along x, so at 2.5 it is
    // clear of the other (1.414 + 1 = 2.414) and at 2.3 it overlaps by about 0.114; A then moves
    // along -x because B lies on the +x side.
    const Case cases[] = {
        {"spheres apart",
         ColliderShape::Sphere(1),
         {3, 0, 0},
         NONE,
         ColliderShape::Sphere(1),
         {0, 0, 0},
         NONE,
         false,
         {},
         0},
        {"spheres just touching",
         ColliderShape::Sphere(1),
         {2, 0, 0},
         NONE,
         ColliderShape::Sphere(1),
         {0, 0, 0},
         NONE,
         false,
         {},
         0},
        {"spheres",
         ColliderShape::Sphere(1),
         {0, 1.5f, 0},
         NONE,
         ColliderShape::Sphere(1),
         {0, 0, 0},
         NONE,
         true,
         {0, 1, 0},
         0.5f},
        {"sphere on capsule side",
         ColliderShape::Sphere(0.5f),
         {0.8f, 0.7f, 0},
         NONE,
         ColliderShape::Capsule(0.5f, 1),
         {0, 0, 0},
         lying,
         true,
         {0, 1, 0},
         0.3f},
        {"crossed capsules",
         ColliderShape::Capsule(0.2f, 1),
         {0, 0.3f, 0},
         lying,
         ColliderShape::Capsule(0.2f, 1),
         {0, 0, 0},
         glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)),
         true,
         {0, 1, 0},
         0.1f},
        {"sphere into box face",
         ColliderShape::Sphere(0.5f),
         {0, 1.2f, 0.3f},
         NONE,
         unitBox,
         {0, 0, 0},
         NONE,
         true,
         {0, 1, 0},
         0.3f},
        {"sphere centre inside box",
         ColliderShape::Sphere(0.1f),
         {0.9f, 0, 0},
         NONE,
         unitBox,
         {0, 0, 0},
         NONE,
         true,
         {1, 0, 0},
         0.2f},
        {"box under a sphere (order swapped)",
         unitBox,
         {0, 0, 0},
         NONE,
         ColliderShape::Sphere(0.5f),
         {0, 1.2f, 0},
         NONE,
         true,
         {0, -1, 0},
         0.3f},
        {"capsule lying on a box",
         ColliderShape::Capsule(0.25f, 2),
         {0, 1.1f, 0},
         lying,
         unitBox,
         {0, 0, 0},
         NONE,
         true,
         {0, 1, 0},
         0.15f},
        {"capsule through a box",
         ColliderShape::Capsule(0.1f, 3),
         {0, 0.6f, 0},
         lying,
         unitBox,
         {0, 0, 0},
         NONE,
         true,
         {0, 1, 0},
         0.5f},
        {"capsule past a box edge",
         ColliderShape::Capsule(0.5f, 1),
         {1.3f, 1.3f, 0},
         glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)),
         unitBox,
         {0, 0, 0},
         NONE,
         true,
         glm::normalize(Vec3(1, 1, 0)),
         0.5f - 0.3f * std::sqrt(2.0f)},
        {"stacked boxes", unitBox, {0.3f, 1.8f, 0}, NONE, unitBox, {0, 0, 0}, NONE, true, {0, 1, 0}, 0.2f},
        {"boxes apart on a diagonal", unitBox, {0, 0, 0}, turned, unitBox, {2.5f, 0, 0}, NONE, false, {}, 0},
        {"turned box corner into a box",
         unitBox,
         {0, 0, 0},
         turned,
         unitBox,
         {2.3f, 0, 0},
         NONE,
         true,
         {-1, 0, 0},
         std::sqrt(2.0f) + 1 - 2.3f},
    };
    for (const Case& c : cases) {
        Penetration p;
        const bool hit = ComputePenetration(c.a, c.pa, c.qa, c.b, c.pb, c.qb, &p);
        // A wrong answer ends the test here, since the penetration would have nothing meaningful
        // to compare.
        ASSERT_EQ(hit, c.overlap) << c.name;
        if (!hit) continue;
        EXPECT_NEAR(p.distance, c.distance, 1e-4f) << c.name;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.direction[i], c.direction[i], 1e-4f) << c.name;
    }
}

// For any two overlapping shapes, moving A by the reported distance along the reported direction
// must just separate them, and moving it a little less must not.
TEST(ColliderPenetration, ReportedMoveJustSeparatesRandomPairs) {
    // The fixed seed gives the same sequence of pairs on each run, so a trial number in a failure
    // message can be found again.
    Rng rng(5);
    auto randomShape = [&](int kind) {
        switch (kind) {
            case 0:
                return ColliderShape::Sphere(rng.Range(0.1f, 1.0f));
            case 1:
                // The core length may come close to zero, which brings in capsules that are almost
                // spheres.
                return ColliderShape::Capsule(rng.Range(0.1f, 0.6f), rng.Range(0.0f, 1.0f));
            default:
                return ColliderShape::Box(
                    {rng.Range(0.1f, 1.0f), rng.Range(0.1f, 1.0f), rng.Range(0.1f, 1.0f)});
        }
    };
    auto randomRotation = [&]() {
        // Scaling to length 1 makes the four random numbers a valid rotation. They are not spread
        // evenly over the rotations, and the test does not need them to be.
        return glm::normalize(Quat(rng.Range(-1.0f, 1.0f), rng.InsideUnitSphere()));
    };
    int overlaps[3][3] = {};
    for (int trial = 0; trial < 6000; ++trial) {
        // Walks through the nine ordered pairs in turn, A's kind changing fastest: trial 5 is a
        // box against a capsule. Each pair gets 666 or 667 of the 6000 trials.
        const int ka = trial % 3, kb = (trial / 3) % 3;
        const ColliderShape a = randomShape(ka), b = randomShape(kb);
        // B stays at the origin and A's centre lies within 1.5 of it, close enough for many pairs
        // to overlap.
        const Vec3 pa = rng.InsideUnitSphere() * 1.5f;
        const Quat qa = randomRotation(), qb = randomRotation();
        Penetration p;
        // Pairs that are apart have no move to check; the counters make sure that enough others
        // remain.
        if (!ComputePenetration(a, pa, qa, b, Vec3(0.0f), qb, &p)) continue;
        ++overlaps[ka][kb];
        ASSERT_NEAR(glm::length(p.direction), 1.0f, 1e-4f);
        // Goes slightly past the reported distance, so that rounding at the point of contact does
        // not decide the result.
        const Vec3 out = pa + p.direction * (p.distance + 2e-3f);
        EXPECT_FALSE(ComputePenetration(a, out, qa, b, Vec3(0.0f), qb, nullptr))
            << "kinds " << ka << "," << kb << " trial " << trial << ": still overlapping after the move";
        // For shallower overlaps the margin of 0.002 would be most of the move or more than all of
        // it; above 0.01 the shortened move is still at least 0.008.
        if (p.distance > 0.01f) {
            // Stopping 0.002 short must leave an overlap, or the distance was too long. Both
            // checks follow the reported direction only; which direction is right is fixed by the
            // table above.
            const Vec3 in = pa + p.direction * (p.distance - 2e-3f);
            EXPECT_TRUE(ComputePenetration(a, in, qa, b, Vec3(0.0f), qb, nullptr))
                << "kinds " << ka << "," << kb << " trial " << trial << ": the move was longer than needed";
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Without this, a pair of kinds that was never reported as overlapping would be skipped in
        // every trial and the test would still pass.
        for (int j = 0; j < 3; ++j) EXPECT_GT(overlaps[i][j], 50) << "every pair of kinds must be exercised";
    }
}

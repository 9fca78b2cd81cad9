/*
 * Checks that reseeding the shared generator replays the same floats, and that a separately
 * constructed generator stays in range without touching the shared sequence.
 */
#include <gtest/gtest.h>

#include "engine/base/Random.h"

using namespace gp;

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(-1.0f, 1.0f));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(-1.0f, 1.0f), first[i]);

    Rng rng(7);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = rng.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "upper end excluded";
        sawLow |= v == 0;
        const float f = rng.Range(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
        const Vec3 p = rng.InsideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(rng.Range(5, 5), 5) << "an empty range gives its lower end";
    // An independent generator does not disturb the shared one.
    Random::InitState(42);
    // The draw from other sits between the reseed and the next shared draw, so any state common to
    // both would make the result differ from first[0].
    Rng other(1);
    other.NextU32();
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), first[0]);
}

/*
 * Checks how landed glitter is shaken loose from the paper. A call with a percentage below 100
 * turns that share of the landed grains into loose ones, while 100 frees the other glitter
 * entities as well, apart from the prefab templates. The tests build grains in known stages, make
 * one call and count the stages straight away, with no frame in between. The shuffle is tested on
 * its own.
 */
#include <algorithm>
#include <numeric>

#include "engine/ecs/EntityQuery.h"
#include "game/glitter/GlitterFallOff.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;

class GlitterFallOffTest : public GlitterTest {
protected:
    std::size_t Count(const gp::QueryDesc& desc) { return m_world.Store().CreateQuery(desc).Count(); }
    gp::World m_world;
};

// The count is landed x percent / 100 rounded down: 99 at 35% gives 34.65, so 34, and 19 at 5%
// gives 0.95, so none.
TEST_F(GlitterFallOffTest, ASharePicksTruncatedCountsOfLandedGrains) {
    struct Case {
        int landed, percent;
        std::size_t freed;
    };
    const Case cases[] = {{99, 10, 9}, {99, 35, 34}, {99, 5, 4}, {19, 5, 0},
                          {0, 5, 0},   {0, 35, 0},   {40, 0, 0}};
    for (const Case& c : cases) {
        // A new world for each case keeps grains of earlier cases out of the counts.
        gp::World world;
        gp::EntityStore& store = world.Store();
        for (int i = 0; i < c.landed; ++i) MakeLanded(store, {0, 1, 0}, gp::Vec3(0.0f));
        const gp::Entity offPaper = store.CreateEntityWith(GlitterTag{}, gp::Translation{});
        GlitterFallOff::MakeGlitterFallOffPaper(store, c.percent);
        const std::size_t loose = store.CreateQuery(gp::QueryDesc().With<ReadyToShakeTag>()).Count();
        EXPECT_EQ(loose, c.freed) << c.percent << "% of " << c.landed;
        EXPECT_EQ(store.CreateQuery(gp::QueryDesc().With<ReadyToShakeTag, LandedGlitterData>()).Count(), 0u)
            << "a loose grain has lost its landing";
        EXPECT_EQ(store.CreateQuery(gp::QueryDesc().With<LandedGlitterData>()).Count(), c.landed - c.freed);
        EXPECT_FALSE(store.HasComponent<ReadyToShakeTag>(offPaper)) << "a share takes only landed grains";
    }
}

TEST_F(GlitterFallOffTest, AllOfItFreesEveryGlitterEntityButTheTemplates) {
    gp::EntityStore& store = m_world.Store();
    const gp::Entity glitterTemplate = MakeTemplate(store);
    for (int i = 0; i < 7; ++i) MakeLanded(store, {0, 1, 0}, gp::Vec3(0.0f));
    const gp::Entity offPaper = store.CreateEntityWith(GlitterTag{}, gp::Translation{});
    const gp::Entity loose = MakeLoose(store, {0, 1, 0});
    const gp::Entity other = store.CreateEntityWith(gp::Translation{});
    GlitterFallOff::MakeGlitterFallOffPaper(store, 100);
    // Seven landed grains, one off the paper and one that was loose already make 9; the last is
    // counted once.
    EXPECT_EQ(Count(gp::QueryDesc().With<ReadyToShakeTag>()), 9u);
    EXPECT_EQ(Count(gp::QueryDesc().With<LandedGlitterData>()), 0u);
    EXPECT_TRUE(store.HasComponent<ReadyToShakeTag>(offPaper));
    EXPECT_TRUE(store.HasComponent<ReadyToShakeTag>(loose));
    // Asked of the entity itself, because queries leave prefabs out unless told otherwise, so the
    // count above would not notice a tagged template.
    EXPECT_FALSE(store.HasComponent<ReadyToShakeTag>(glitterTemplate));
    EXPECT_FALSE(store.HasComponent<ReadyToShakeTag>(other));
}

TEST_F(GlitterFallOffTest, ShuffleMovesEveryElement) {
    // Sizes 0 and 1 are edge cases where nothing can move. With 2 elements the swap is the single
    // valid result.
    for (std::size_t n : {0u, 1u, 2u, 3u, 10u, 257u}) {
        std::vector<gp::Entity> a(n);
        for (std::size_t i = 0; i < n; ++i) a[i] = {static_cast<std::uint32_t>(i), 1};
        GlitterFallOff::Shuffle(a);
        std::vector<bool> seen(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            // Marking each index that turns up proves a permutation: a duplicate would leave some
            // other index unmarked.
            seen[a[i].index] = true;
            // j < i at every step makes one cycle through all elements: none stays in place.
            if (n >= 2) {
                EXPECT_NE(a[i].index, i) << "n = " << n;
            }
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; })) << "a permutation";
    }
}

}  // namespace

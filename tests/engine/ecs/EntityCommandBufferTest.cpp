/*
 * Checks that a command buffer holds back structural changes and value writes until Playback, then
 * applies them to the store in the order recorded. Each test fills a store of its own, records
 * commands into a buffer, plays it back and reads the outcome through the store. The store is also
 * looked at or changed between recording and playback, which shows that recording alone does
 * nothing and that a target may have gone by the time its command runs.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/ecs/EntityCommandBuffer.h"
#include "engine/ecs/EntityQuery.h"
#include "tests/engine/ecs/EcsTestComponents.h"

using namespace gp;
using namespace gp::test;

TEST(EntityCommandBuffer, PlaysBackInTheOrderRecorded) {
    EntityStore s;
    const Entity a = s.CreateEntityWith(Position{1});
    const Entity b = s.CreateEntityWith(Position{2});
    EntityCommandBuffer cb;
    // Each later command sees the effect of the earlier ones.
    cb.AddComponent(a, Health{1});
    cb.SetComponent(a, Health{2});
    cb.AddComponent(a, Health{3});  // already there: value stays 2
    cb.RemoveComponent<Health>(b);  // b has none: nothing
    cb.AddComponent(b, Health{4});
    cb.RemoveComponent<Health>(b);
    cb.AddComponent(b, Health{5});
    cb.AddComponent<Marked>(b);
    cb.AddComponent(b, Team{3});
    cb.SetComponent(b, Team{4});
    // Removals in a row, then an add of one of them again.
    const Entity c = s.CreateEntityWith(Position{3}, Health{9}, Marked{}, Velocity{1});
    // c has Health and Marked but no Counter, so one removal in this run finds nothing to do. The
    // add after it must give 6: had the old Health still been there, the add would have kept 9.
    cb.RemoveComponent<Health>(c);
    cb.RemoveComponent<Marked>(c);
    cb.RemoveComponent<Counter>(c);
    cb.AddComponent(c, Health{6});
    EXPECT_FALSE(s.HasComponent<Health>(a)) << "nothing happens before playback";
    cb.Playback(s);
    EXPECT_TRUE(cb.IsEmpty());
    EXPECT_EQ(s.GetComponent<Health>(a).value, 2);
    EXPECT_EQ(s.GetComponent<Health>(b).value, 5);
    EXPECT_TRUE(s.HasComponent<Marked>(b));
    EXPECT_EQ(s.GetSharedComponent<Team>(b).id, 4);
    EXPECT_EQ(s.GetComponent<Health>(c).value, 6);
    EXPECT_FALSE(s.HasComponent<Marked>(c));
    EXPECT_EQ(s.GetComponent<Position>(c).x, 3);
    EXPECT_EQ(s.GetComponent<Velocity>(c).x, 1);
}

TEST(EntityCommandBuffer, PlaceholdersStandForEntitiesMadeAtPlayback) {
    EntityStore s;
    const Entity prefab = s.CreatePrefab(ComponentSet::Of<Position, Velocity>());
    s.SetComponent(prefab, Velocity{0, -1, 0});
    EntityCommandBuffer cb;
    const Entity made = cb.CreateEntity(ComponentSet::Of<Position>());
    cb.SetComponent(made, Position{4, 5, 6});
    const Entity copy = cb.Instantiate(prefab);
    cb.AddComponent(copy, Counter{8});
    EXPECT_FALSE(s.Exists(made));
    cb.Playback(s);

    // Placeholders are not real handles, so the two new entities are found by query and told apart
    // by Counter, which only the copy was given. The prefab has a Position as well, but ordinary
    // queries leave it out, hence two and not three.
    std::vector<Entity> positions = s.CreateQuery(QueryDesc().Read<Position>()).ToEntityArray();
    ASSERT_EQ(positions.size(), 2u);
    int checked = 0;
    for (const Entity e : positions) {
        if (s.HasComponent<Counter>(e)) {
            EXPECT_EQ(s.GetComponent<Counter>(e).value, 8);
            EXPECT_EQ(s.GetComponent<Velocity>(e).y, -1);
            EXPECT_FALSE(s.HasComponent<Prefab>(e));
        } else {
            EXPECT_EQ(s.GetComponent<Position>(e), (Position{4, 5, 6}));
        }
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

TEST(EntityCommandBuffer, CommandsOnEntitiesThatAreGoneAreSkipped) {
    EntityStore s;
    const Entity a = s.CreateEntityWith(Position{1});
    const Entity b = s.CreateEntityWith(Position{2});
    EntityCommandBuffer cb;
    cb.DestroyEntity(a);
    cb.AddComponent(a, Health{1});
    cb.SetComponent(a, Position{9});
    cb.DestroyEntity(a);
    cb.SetComponent(b, Position{3});
    s.DestroyEntity(b);                                // gone before playback
    const Entity c = s.CreateEntityWith(Position{7});  // may reuse a slot: must not be touched
    // Taken just before playback, so that the comparison after it shows that skipped commands log
    // no error.
    const int errors = Log::Count(LogLevel::ERROR);
    cb.Playback(s);
    EXPECT_EQ(Log::Count(LogLevel::ERROR), errors);
    EXPECT_FALSE(s.Exists(a));
    EXPECT_EQ(s.GetComponent<Position>(c).x, 7);
    EXPECT_FALSE(s.HasComponent<Health>(c));
    // Playback destroyed a and the test destroyed b, so c alone is left.
    EXPECT_EQ(s.EntityCount(), 1u);
}

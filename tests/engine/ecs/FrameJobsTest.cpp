#include <gtest/gtest.h>

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "tests/support/EngineFixture.h"

namespace {

class FrameJobsTest : public gp::test::EngineTest {};

// Frames that come faster than the jobs they schedule can run (a tight loop of empty frames) must
// not pile jobs up: every frame's jobs are done by its end.
TEST_F(FrameJobsTest, NoJobOutlivesItsFrame) {
    for (int i = 0; i < 200; ++i) {
        Frame();
        ASSERT_EQ(gp::World::Default().Store().Jobs().PendingCount(), 0u) << "frame " << i;
    }
}

// Below the inline limit a job runs at once on the scheduling thread, after what it depends on,
// and gives the same result as on a worker.
TEST_F(FrameJobsTest, SmallJobsRunInlineAfterTheirDependencies) {
    auto& store = gp::World::Default().Store();
    std::vector<gp::Entity> es(100);
    const gp::Entity t = store.CreatePrefab(gp::ComponentSet::Of<gp::Translation>());
    store.Instantiate(t, es);
    auto& q = store.CreateQuery(gp::QueryDesc().Write<gp::Translation>());
    const auto saved = gp::JobScheduler::InlineEntityLimit();
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1000}}) {
        SCOPED_TRACE(limit);
        gp::JobScheduler::SetInlineEntityLimit(limit);
        gp::JobHandle first = q.ScheduleParallel([](const gp::ChunkView& c) {
            for (auto& p : c.Write<gp::Translation>()) p.value = gp::Vec3(1, 0, 0);
        });
        gp::JobHandle second = q.ScheduleParallel(
            [](const gp::ChunkView& c) {
                for (auto& p : c.Write<gp::Translation>()) p.value.x *= 3;
            },
            first);
        EXPECT_EQ(second.IsEmpty(), limit > 0) << "inline work leaves nothing to wait for";
        for (gp::Entity e : es) EXPECT_EQ(store.GetComponent<gp::Translation>(e).value.x, 3.0f);
    }
    gp::JobScheduler::SetInlineEntityLimit(saved);
}

// The world transform is remade only for chunks that changed since it was last made: frozen
// grains cost nothing, and any write, move or new row brings a chunk back.
TEST_F(FrameJobsTest, WorldTransformsAreRemadeOnlyForChangedChunks) {
    auto& store = gp::World::Default().Store();
    const gp::Entity t = store.CreatePrefab(gp::ComponentSet::Of<gp::Translation, gp::LocalToWorld>());
    std::vector<gp::Entity> es(10);
    store.Instantiate(t, es);
    store.SetComponent(es[3], gp::Translation{gp::Vec3(1, 2, 3)});
    Frame();
    EXPECT_EQ(store.GetComponent<gp::LocalToWorld>(es[3]).value[3], gp::Vec4(1, 2, 3, 1));

    // A marker written as derived data survives frames in which nothing changed.
    auto& all = store.CreateQuery(gp::QueryDesc().Write<gp::LocalToWorld>());
    all.ForEachChunk([](const gp::ChunkView& c) {
        for (auto& m : c.WriteDerived<gp::LocalToWorld>()) m.value[3].w = 7.0f;
    });
    Frame(3);
    EXPECT_EQ(store.GetComponent<gp::LocalToWorld>(es[3]).value[3].w, 7.0f) << "unchanged: skipped";

    store.SetComponent(es[5], gp::Translation{gp::Vec3(4, 0, 0)});
    Frame();
    EXPECT_EQ(store.GetComponent<gp::LocalToWorld>(es[3]).value[3], gp::Vec4(1, 2, 3, 1))
        << "changed: remade";
    EXPECT_EQ(store.GetComponent<gp::LocalToWorld>(es[5]).value[3], gp::Vec4(4, 0, 0, 1));

    // A job that writes positions counts as a change too.
    all.ForEachChunk([](const gp::ChunkView& c) {
        for (auto& m : c.WriteDerived<gp::LocalToWorld>()) m.value[3].w = 7.0f;
    });
    auto& positions = store.CreateQuery(gp::QueryDesc().Write<gp::Translation>());
    positions
        .ScheduleParallel([](const gp::ChunkView& c) {
            for (auto& p : c.Write<gp::Translation>()) p.value.y += 1;
        })
        .Complete();
    Frame();
    EXPECT_EQ(store.GetComponent<gp::LocalToWorld>(es[3]).value[3], gp::Vec4(1, 3, 3, 1));
}

}  // namespace

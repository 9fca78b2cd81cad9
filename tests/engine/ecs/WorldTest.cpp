/*
 * Checks how a world drives its systems: the order of creation, update and destruction, when
 * recorded commands take effect, which job handles reach which system, and how transforms become
 * matrices. Small systems defined beside the tests record what they see, and the tests read it
 * back after updating one phase or running one frame stage. Jobs may still be running when Update
 * returns, so their timing is part of what is tested. The call list, log counts, inline limit,
 * frame stages and default world outlive a single World, so the tests clear them, restore them or
 * compare with a starting value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FrameStages.h"
#include "engine/base/Log.h"
#include "engine/ecs/BufferedSystem.h"
#include "engine/ecs/EcsModule.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/JobScheduler.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/TransformSystem.h"
#include "engine/ecs/World.h"
#include "tests/engine/ecs/EcsTestComponents.h"

using namespace gp;
using namespace gp::test;

namespace {

// Kept outside the systems so that the destroy entries can still be read once the world and its
// systems are gone.
std::vector<std::string> g_calls;

class Recorder : public System {
public:
    explicit Recorder(std::string tag, bool fail = false) : m_tag(std::move(tag)), m_fail(fail) {}

protected:
    void OnCreate() override { g_calls.push_back("create " + m_tag); }
    void OnUpdate() override {
        g_calls.push_back("update " + m_tag);
        // The update is recorded before the throw, so a failing system still shows in the list.
        if (m_fail) throw MissingReferenceError("no level");
    }
    void OnDestroy() override { g_calls.push_back("destroy " + m_tag); }

private:
    std::string m_tag;
    bool m_fail;
};

}  // namespace

TEST(World, PhasesRunTheirSystemsInOrderAndDestroyThemInReverse) {
    g_calls.clear();
    Log::SetStderrEnabled(false);
    // The count runs on across tests, so the check below compares with this starting value instead
    // of zero.
    const int errors = Log::Count(LogLevel::ERROR);
    {
        // The inner scope ends the world before the comparison, which is what puts the destroy
        // entries in the list.
        World w;
        // Order 5 makes this system update last in its phase although it is created first.
        w.AddSystem<Recorder>({SystemPhase::SIMULATION, 5}, "late");
        w.AddSystem<Recorder>(SystemPhase::SIMULATION, "first", true);
        w.AddSystem<Recorder>(SystemPhase::INITIALIZATION, "init");
        w.AddSystem<Recorder>(SystemPhase::SIMULATION, "second");
        w.AddSystem<Recorder>(SystemPhase::PRESENTATION, "draw");
        // Only the phase asked for runs: the initialization system updates after these because it
        // is called later, and "draw" is never updated.
        w.Update(SystemPhase::SIMULATION);
        w.Update(SystemPhase::INITIALIZATION);
        EXPECT_EQ(w.Systems(SystemPhase::SIMULATION).size(), 3u);
        EXPECT_NE(w.GetSystem<Recorder>(), nullptr);
    }
    Log::SetStderrEnabled(true);
    // Destruction is the exact reverse of creation across the phases (late, first, init, second,
    // draw), not the reverse of the update order. "second" and "late" still update after "first"
    // has thrown.
    const std::vector<std::string> expected = {
        "create late",    "create first",  "create init",   "create second", "create draw",
        "update first",   "update second", "update late",   "update init",   "destroy draw",
        "destroy second", "destroy init",  "destroy first", "destroy late"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(Log::Count(LogLevel::ERROR), errors + 1) << "the failing system is logged, the phase goes on";
}

namespace {

// Marks every unmarked entity through its command buffer.
class MarkSystem : public BufferedSystem {
protected:
    // Without<Marked> makes the query sensitive to the commands: once they are played back, the
    // marked entities no longer match.
    void OnCreate() override { m_query = &GetQuery(QueryDesc().Read<Position>().Without<Marked>()); }
    void OnUpdate() override {
        // Adding a component changes which entities match the query being walked, so the change is
        // recorded here and applied after the update.
        m_query->ForEach([&](Entity e, const Position&) { Commands().AddComponent<Marked>(e); });
        EXPECT_EQ(m_query->Count(), 2u) << "nothing changes before playback";
    }
    EntityQuery* m_query = nullptr;
};

// Counts marked entities at the moment of its own update, so it shows whether the commands of a
// system that ran earlier in the phase have been applied.
class CountMarked : public System {
public:
    std::size_t seen = 0;

protected:
    void OnUpdate() override { seen = Store().CreateQuery(QueryDesc().With<Marked>()).Count(); }
};

}  // namespace

TEST(World, ABufferedSystemsCommandsArePlayedBackRightAfterItsUpdate) {
    World w;
    w.Store().CreateEntityWith(Position{});
    w.Store().CreateEntityWith(Position{});
    w.AddSystem<MarkSystem>(SystemPhase::SIMULATION);
    // Added after MarkSystem with the same default order, so it updates second; the other way
    // round it would see 0.
    auto& counter = w.AddSystem<CountMarked>(SystemPhase::SIMULATION);
    w.Update(SystemPhase::SIMULATION);
    // One Update is enough: playback comes between the two systems, not at the end of the phase.
    EXPECT_EQ(counter.seen, 2u);
}

namespace {

// Writes Position in a slow job and hands the handle back to the world.
class MoveSystem : public System {
protected:
    void OnCreate() override { m_query = &GetQuery(QueryDesc().Write<Position>().Read<Velocity>()); }
    void OnUpdate() override {
        // Passing Dependency() in makes the job wait for earlier work on the same components;
        // SetDependency then publishes the new handle, without which a later reader would not know
        // to wait for it.
        SetDependency(m_query->ScheduleParallel(
            [](const ChunkView& c) {
                // Keeps the job running long enough for ReadSystem to find it unfinished when it
                // updates.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                auto p = c.Write<Position>();
                auto v = c.Read<Velocity>();
                for (std::uint32_t i = 0; i < c.Count(); ++i) p[i].x += v[i].x;
            },
            Dependency()));
    }
    EntityQuery* m_query = nullptr;
};

// Reads Position in a job after whatever its world says it must wait for.
class ReadSystem : public System {
public:
    bool hadPendingDependency = false;

protected:
    void OnCreate() override { m_query = &GetQuery(QueryDesc().Read<Position>().Write<Counter>()); }
    void OnUpdate() override {
        // Sampled before this system schedules its own job, so it tells about work handed over by
        // others: there must be a handle, and its job must still be running.
        hadPendingDependency = !Dependency().IsEmpty() && !Dependency().IsCompleted();
        SetDependency(m_query->ScheduleParallel(
            [](const ChunkView& c) {
                auto p = c.Read<Position>();
                auto n = c.Write<Counter>();
                for (std::uint32_t i = 0; i < c.Count(); ++i) n[i].value = std::int64_t(p[i].x);
            },
            Dependency()));
    }
    EntityQuery* m_query = nullptr;
};

// Touches only Health, which no other system here uses, so it must be handed nothing even though
// it updates while MoveSystem's job is in flight.
class UnrelatedSystem : public System {
public:
    bool dependencyEmpty = false;

protected:
    // The returned query is not needed; asking for it is what tells the world which component this
    // system touches.
    void OnCreate() override { GetQuery(QueryDesc().Write<Health>()); }
    void OnUpdate() override { dependencyEmpty = Dependency().IsEmpty(); }
};

}  // namespace

TEST(World, SystemsReceiveTheJobsOfWhatTheyTouch) {
    World w;
    std::vector<Entity> es(3000);
    w.Store().CreateEntities(ComponentSet::Of<Position, Velocity, Counter>(), es);
    for (const Entity e : es) w.Store().SetComponent(e, Velocity{3, 0, 0});
    w.AddSystem<MoveSystem>(SystemPhase::SIMULATION);
    auto& unrelated = w.AddSystem<UnrelatedSystem>(SystemPhase::SIMULATION);
    auto& reader = w.AddSystem<ReadSystem>(SystemPhase::SIMULATION);
    // Each frame adds 3 to x and then copies it to the counter, giving 3, 6 and 9. A reader that
    // ran ahead of the mover would leave a smaller value.
    for (int frame = 1; frame <= 3; ++frame) {
        w.Update(SystemPhase::SIMULATION);
        EXPECT_TRUE(reader.hadPendingDependency);
        EXPECT_TRUE(unrelated.dependencyEmpty);
        int wrong = 0;
        // Nothing completes the jobs first, so this check also relies on ForEach waiting for the
        // job that writes Counter.
        w.Store().CreateQuery(QueryDesc().Read<Counter>()).ForEach([&](const Counter& n) {
            wrong += n.value != 3 * frame;
        });
        EXPECT_EQ(wrong, 0) << frame;
    }
}

TEST(TransformSystem, ComposesTranslationRotationAndScale) {
    World w;
    w.AddSystem<TransformSystem>({SystemPhase::SIMULATION, TransformSystem::ORDER});
    EntityStore& s = w.Store();
    const Vec3 t(1, 2, 3);
    const Quat r = EulerDegrees(30, 45, 60);
    // Different factors per axis make a wrong multiplication order visible: T * S keeps the
    // translation (1, 2, 3), while S * T would turn it into (0.1, 4, 9).
    const Vec3 sc(0.1f, 2, 3);
    struct Case {
        const char* name;
        Entity e;
        Mat4 expected;
    };
    const Mat4 T = glm::translate(Mat4(1.0f), t);
    const Mat4 R = glm::mat4_cast(r);
    const Mat4 S = glm::scale(Mat4(1.0f), sc);
    // The first entity starts with a matrix of 5s on the diagonal, so the identity can only come
    // from the system writing it. The others have one combination of parts each, as a missing part
    // must count as identity.
    const Case cases[] = {
        {"nothing", s.CreateEntityWith(LocalToWorld{Mat4(5.0f)}), Mat4(1.0f)},
        {"translation", s.CreateEntityWith(LocalToWorld{}, Translation{t}), T},
        {"rotation", s.CreateEntityWith(LocalToWorld{}, Rotation{r}), R},
        {"translation rotation", s.CreateEntityWith(LocalToWorld{}, Translation{t}, Rotation{r}), T * R},
        {"all", s.CreateEntityWith(LocalToWorld{}, Translation{t}, Rotation{r}, NonUniformScale{sc}),
         T * R * S},
        {"translation scale", s.CreateEntityWith(LocalToWorld{}, Translation{t}, NonUniformScale{sc}), T * S},
    };
    // Has a translation but no matrix; the system must pass it over and not add one.
    const Entity noMatrix = s.CreateEntityWith(Translation{t});
    w.Update(SystemPhase::SIMULATION);
    for (const Case& c : cases) {
        const Mat4 m = s.GetComponent<LocalToWorld>(c.e).value;
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                EXPECT_NEAR(m[col][row], c.expected[col][row], 1e-5f) << c.name << " " << col << row;
            }
        }
    }
    EXPECT_FALSE(s.HasComponent<LocalToWorld>(noMatrix));
}

TEST(TransformSystem, AFewMovedAmongManyAtRestAreComposedAtOnceWithoutAJob) {
    World w;
    w.AddSystem<TransformSystem>({SystemPhase::SIMULATION, TransformSystem::ORDER});
    EntityStore& s = w.Store();
    // The limit is static and outlasts this world, so it is put back at the end of the test.
    const std::size_t before = JobScheduler::InlineEntityLimit();
    const std::size_t limit = 1000;  // more than a chunk holds
    JobScheduler::SetInlineEntityLimit(limit);
    std::vector<Entity> all;
    for (std::size_t i = 0; i < 8 * limit; ++i)
        all.push_back(s.CreateEntityWith(LocalToWorld{}, Translation{}));
    w.Update(SystemPhase::SIMULATION);  // every chunk is new: a job over all of them
    // Leaves no job pending, so that the count checked in the loop comes from that case's update
    // alone.
    s.Jobs().CompleteAll();

    struct Case {
        const char* name;
        std::size_t inlineLimit;
        bool inlineNow;
    };
    const Case cases[] = {{"a few moved: composed now", limit, true},
                          {"no inline work allowed: a job", 0, false}};
    float x = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobScheduler::SetInlineEntityLimit(c.inlineLimit);
        // Entity 4000 of 8000. Only its chunk changes, and a chunk holds fewer than 1000 entities,
        // so the work fits the first case's limit.
        const Entity moved = all[all.size() / 2];
        s.SetComponent(moved, Translation{{x, 2, 3}});
        w.Update(SystemPhase::SIMULATION);
        // Must be read before CompleteAll: work done inline leaves no pending job, scheduled work
        // leaves one.
        EXPECT_EQ(s.Jobs().PendingCount() == 0, c.inlineNow);
        s.Jobs().CompleteAll();
        // Column 3 of the matrix holds the translation.
        EXPECT_EQ(Vec3(s.GetComponent<LocalToWorld>(moved).value[3]), Vec3(x, 2, 3));
        EXPECT_EQ(Vec3(s.GetComponent<LocalToWorld>(all.front()).value[3]), Vec3(0, 0, 0));
        // A new x for the second case, so it cannot pass on the matrix left by the first.
        x += 1;
    }
    JobScheduler::SetInlineEntityLimit(before);
}

namespace {

class InitTicker : public System {
public:
    // Static because the world creates the system from its registration, and the test needs the
    // count after that world is gone.
    static inline int s_updates = 0;

protected:
    void OnUpdate() override { ++s_updates; }
};
GP_ECS_SYSTEM(InitTicker, SystemPhase::INITIALIZATION);

}  // namespace

TEST(EcsModule, RunsTheDefaultWorldsPhasesInTheirFrameStages) {
    FrameStages::Clear();
    EcsModule::Start();
    World& w = World::Default();
    ASSERT_NE(w.GetSystem<InitTicker>(), nullptr);
    ASSERT_NE(w.GetSystem<TransformSystem>(), nullptr);
    const Entity e = w.Store().CreateEntityWith(LocalToWorld{}, Translation{Vec3(4, 0, 0)});
    // Zeroed after Start so that only the stages run below are counted.
    InitTicker::s_updates = 0;

    FrameStages::Run(FrameStage::ECS_INITIALIZATION);
    EXPECT_EQ(InitTicker::s_updates, 1);
    // Still 0, since TransformSystem belongs to the simulation phase; the next stage brings x to
    // 4.
    EXPECT_EQ(w.Store().GetComponent<LocalToWorld>(e).value[3].x, 0.0f);
    FrameStages::Run(FrameStage::ECS_SIMULATION);
    EXPECT_EQ(InitTicker::s_updates, 1);
    EXPECT_EQ(w.Store().GetComponent<LocalToWorld>(e).value[3].x, 4.0f);
    EcsModule::RunPresentation();

    EcsModule::Stop();
    EXPECT_FALSE(World::HasDefault());
    // After Stop the stage must no longer reach the ECS, so the count stays at 1. The reference w
    // is not used from here on, as its world is gone.
    FrameStages::Run(FrameStage::ECS_INITIALIZATION);
    EXPECT_EQ(InitTicker::s_updates, 1);
    FrameStages::Clear();
}

/*
 * Checks how jobs over chunks are ordered against each other and against the main thread. Queries
 * schedule work that reads or writes declared component types, and the tests then look for values
 * that could only arise if a job had started too early. Deliberate sleeps in some jobs widen the
 * gap in which a wrong order would show. The last tests compare a whole simulation under different
 * thread limits and check how a failure inside a parallel loop reaches its caller.
 */
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/ParallelFor.h"
#include "tests/engine/ecs/EcsTestComponents.h"

using namespace gp;
using namespace gp::test;

namespace {

// Several chunks' worth, so that jobs really spread over workers.
constexpr int N = 20000;

// Gives each entity a Velocity.x equal to its index, so that any row's result can be worked out
// from the row alone. Position and Counter start at zero.
std::vector<Entity> MakeMovers(EntityStore& s) {
    std::vector<Entity> es(N);
    s.CreateEntities(ComponentSet::Of<Position, Velocity, Counter>(), es);
    for (int i = 0; i < N; ++i) s.SetComponent(es[i], Velocity{float(i), 1, 0});
    return es;
}

// Writes Position from Velocity, slowly on the first chunk, so that a reader scheduled without
// the right dependency would catch it half done.
JobHandle ScheduleWriter(EntityStore& s, float step) {
    return s.CreateQuery(QueryDesc().Write<Position>().Read<Velocity>())
        .ScheduleParallel([step](const ChunkView& c) {
            if (c.ChunkIndex() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            auto p = c.Write<Position>();
            auto v = c.Read<Velocity>();
            for (std::uint32_t i = 0; i < c.Count(); ++i) {
                // Adds to the old value, so writers scheduled one after another accumulate; the
                // main-thread test counts on this.
                p[i].x += v[i].x * step;
                p[i].y += v[i].y * step;
            }
        });
}

}  // namespace

TEST(Jobs, AReaderScheduledAfterAWriterSeesAllItsWrites) {
    EntityStore s;
    MakeMovers(s);
    ScheduleWriter(s, 2.0f);
    // No handle passed: the scheduler orders the reader after the writer of Position.
    s.CreateQuery(QueryDesc().Read<Position>().Write<Counter>()).ScheduleParallel([](const ChunkView& c) {
        auto p = c.Read<Position>();
        auto n = c.Write<Counter>();
        for (std::uint32_t i = 0; i < c.Count(); ++i) n[i].value = std::int64_t(p[i].x);
    });
    int wrong = 0;
    // Entity 3 moves by 3 * 2 = 6, so its Counter must be 6. A reader that came too early would
    // have stored 0. The loop itself needs the Counter job finished, so no explicit wait is
    // written.
    s.CreateQuery(QueryDesc().Read<Velocity, Counter>()).ForEach([&](const Velocity& v, const Counter& n) {
        wrong += n.value != std::int64_t(v.x * 2.0f);
    });
    EXPECT_EQ(wrong, 0);
}

TEST(Jobs, AWriterWaitsForEarlierReaders) {
    EntityStore s;
    MakeMovers(s);
    // The reader copies Velocity.x (slowly on chunk 0); the writer then overwrites Velocity.
    s.CreateQuery(QueryDesc().Read<Velocity>().Write<Counter>()).ScheduleParallel([](const ChunkView& c) {
        if (c.ChunkIndex() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto v = c.Read<Velocity>();
        auto n = c.Write<Counter>();
        for (std::uint32_t i = 0; i < c.Count(); ++i) n[i].value = std::int64_t(v[i].x);
    });
    s.CreateQuery(QueryDesc().Write<Velocity>()).ScheduleParallel([](const ChunkView& c) {
        for (Velocity& v : c.Write<Velocity>()) v.x = -1;
    });
    int wrong = 0;
    auto& q = s.CreateQuery(QueryDesc().Read<Velocity, Counter>());
    // Indices are never negative, so a Counter below zero means the reader picked up the -1 of the
    // later writer. The other half of the test makes sure that the writer did run on every row.
    q.ForEach([&](Entity, const Velocity& v, const Counter& n) { wrong += v.x != -1 || n.value < 0; });
    EXPECT_EQ(wrong, 0);
}

TEST(Jobs, MainThreadAccessCompletesTheJobsItDependsOn) {
    EntityStore s;
    const std::vector<Entity> es = MakeMovers(s);
    const Entity last = es.back();

    struct Case {
        const char* name;
        std::function<float()> read;
    };
    const Case cases[] = {
        {"GetComponent", [&] { return s.GetComponent<Position>(last).x; }},
        {"GetComponentRW", [&] { return s.GetComponentRW<Position>(last).x; }},
        {"ForEach",
         [&] {
             float x = 0;
             s.CreateQuery(QueryDesc().Read<Position>()).ForEach([&](Entity e, const Position& p) {
                 if (e == last) x = p.x;
             });
             return x;
         }},
        {"structural change",
         [&] {
             s.AddComponent<Marked>(es[0]);
             s.RemoveComponent<Marked>(es[0]);
             return s.GetComponent<Position>(last).x;
         }},
    };
    float expected = 0;
    for (const Case& c : cases) {
        ScheduleWriter(s, 1.0f);
        // Every case schedules one more writer, and the last entity moves by 19999 each time: the
        // cases expect 19999, 39998, 59997 and 79996. All are whole numbers that a float holds
        // exactly, so plain equality works.
        expected += float(N - 1);
        EXPECT_EQ(c.read(), expected) << c.name;
    }
    // Reading an unrelated type does not wait for the writer.
    const JobHandle h = ScheduleWriter(s, 1.0f);
    (void)s.GetComponent<Health>(s.CreateEntityWith(Health{1}));  // structural: completes all
    EXPECT_TRUE(h.IsCompleted());
    const JobHandle h2 = ScheduleWriter(s, 1.0f);
    (void)s.GetComponent<Counter>(last);
    // Read before CompleteAllJobs, after which the handle would be complete in any case.
    const bool waitedForUnrelated = h2.IsCompleted();
    s.CompleteAllJobs();
    EXPECT_FALSE(waitedForUnrelated) << "the writer sleeps 20 ms; a Counter read must not wait for it";
}

TEST(Jobs, HandlesCombineAndOrderJobsWithoutSharedColumns) {
    EntityStore s;
    MakeMovers(s);
    std::atomic<int> firstDone{0};
    std::atomic<int> sawFirstUnfinished{0};
    // Two jobs over different columns would run side by side; an explicit handle orders them.
    auto& qa = s.CreateQuery(QueryDesc().Write<Position>());
    auto& qb = s.CreateQuery(QueryDesc().Write<Counter>());
    const JobHandle a = qa.ScheduleOnChunks([&](std::span<const ChunkView>) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        firstDone = 1;
    });
    const JobHandle b = qb.ScheduleOnChunks(
        [&](std::span<const ChunkView>) {
            if (!firstDone) ++sawFirstUnfinished;
        },
        a);
    // The callbacks refer to the two local counters, so both jobs must have ended before the test
    // returns; completing the combined handle sees to that.
    JobHandle both = JobHandle::Combine(a, b);
    both.Complete();
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_EQ(sawFirstUnfinished, 0);
}

TEST(Jobs, AFailingJobIsLoggedAndItsDependentsStillRun) {
    EntityStore s;
    MakeMovers(s);
    Log::SetStderrEnabled(false);
    const int errors = Log::Count(LogLevel::ERROR);
    // The three jobs form a chain through Position: this writer, then the one that throws, then
    // the reader that must still run.
    ScheduleWriter(s, 1.0f);
    s.CreateQuery(QueryDesc().Write<Position>()).ScheduleOnChunks([](std::span<const ChunkView>) {
        throw std::runtime_error("bad job");
    });
    bool ran = false;
    s.CreateQuery(QueryDesc().Read<Position>()).ScheduleOnChunks([&](std::span<const ChunkView>) {
        ran = true;
    });
    s.CompleteAllJobs();
    Log::SetStderrEnabled(true);
    EXPECT_TRUE(ran);
    // One failing job gives one error; neither the job before it nor the one after adds another.
    EXPECT_EQ(Log::Count(LogLevel::ERROR), errors + 1);
}

namespace {

// A few frames of jobs and main-thread structural changes; returns every entity's state.
std::vector<float> Simulate() {
    EntityStore s;
    std::vector<Entity> es(5000);
    s.CreateEntities(ComponentSet::Of<Position, Velocity>(), es);
    for (int i = 0; i < 5000; ++i) s.SetComponent(es[i], Velocity{std::sin(float(i)), 2, 0});
    // This query has no Frozen filter, so frozen entities keep moving at their last velocity and
    // only drop out of the two queries below. It writes Position and reads Velocity while damp
    // does the reverse, so the two jobs cannot overlap.
    auto& integrate = s.CreateQuery(QueryDesc().Write<Position>().Read<Velocity>());
    auto& damp = s.CreateQuery(QueryDesc().Write<Velocity>().Read<Position>().Without<Frozen>());
    auto& rest = s.CreateQuery(QueryDesc().Read<Velocity>().Write<Counter>().Without<Frozen>());
    for (int frame = 0; frame < 30; ++frame) {
        integrate.ScheduleParallel([](const ChunkView& c) {
            auto p = c.Write<Position>();
            auto v = c.Read<Velocity>();
            for (std::uint32_t i = 0; i < c.Count(); ++i) {
                p[i].x += v[i].x / 60.0f;
                p[i].y += v[i].y / 60.0f;
            }
        });
        damp.ScheduleParallel([](const ChunkView& c) {
            auto p = c.Read<Position>();
            auto v = c.Write<Velocity>();
            for (std::uint32_t i = 0; i < c.Count(); ++i) {
                v[i].y -= 9.81f / 60.0f;
                if (p[i].y < 0) v[i].y *= -0.5f;
                v[i].x *= 0.99f;
            }
        });
        // Flags entities at rest, then freezes them on the main thread.
        rest.ScheduleParallel([](const ChunkView& c) {
            auto v = c.Read<Velocity>();
            auto n = c.Write<Counter>();
            // Stores 1 or 0. All entities share the same vertical speed: 2 falls by 0.1635 a frame
            // and is 0.365 after the tenth, the first value below 0.5, so they are all flagged in
            // that frame.
            for (std::uint32_t i = 0; i < c.Count(); ++i) n[i].value = std::abs(v[i].y) < 0.5f;
        });
        std::vector<Entity> toFreeze;
        // Entities are collected first and frozen after the loop, because the store refuses
        // structural changes inside it.
        rest.ForEach([&](Entity e, const Counter& n) {
            if (n.value) toFreeze.push_back(e);
        });
        s.AddComponent<Frozen>(toFreeze);
        // The entities start without Counter, so rest matches nothing in the first frame. This
        // puts them all into a new archetype, which the existing query must pick up from the
        // second frame on.
        if (frame == 0) s.AddComponent<Counter>(es);
    }
    std::vector<float> out;
    for (const Entity e : es) {
        const Position p = s.GetComponent<Position>(e);
        out.push_back(p.x);
        out.push_back(p.y);
        out.push_back(s.HasComponent<Frozen>(e) ? 1.0f : 0.0f);
    }
    return out;
}

}  // namespace

TEST(Jobs, ResultsDoNotDependOnTheNumberOfThreads) {
    std::vector<float> one, all;
    {
        // The limit holds only while this object lives, so each run has a block of its own.
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
        one = Simulate();
    }
    {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                  std::max(2, tbb::info::default_concurrency()));
        all = Simulate();
    }
    ASSERT_EQ(one.size(), all.size());
    // Compares the raw bytes, so a difference in the last bit of one float is enough to fail. This
    // can hold because each entity is computed from its own values alone, whatever thread takes
    // its chunk.
    EXPECT_EQ(std::memcmp(one.data(), all.data(), one.size() * sizeof(float)), 0);
    EXPECT_GT(std::count(one.begin(), one.end(), 1.0f), 0) << "some entities froze";
}

// Failing indices end the loop with one exception once every helper has stopped, whichever
// threads they fail on: oneTBB ends the process if a group is left while a helper still holds one.
TEST(ParallelForTest, AFailureReachesTheCallerAfterTheHelpersStop) {
    tbb::task_arena arena(4);
    arena.execute([] {
        // With 0 every index throws, with 777 the last 223 do, and with 999 only the final one.
        for (std::size_t failing : {std::size_t{0}, std::size_t{777}, std::size_t{999}}) {
            SCOPED_TRACE(failing);
            std::atomic<int> ran{0};
            EXPECT_THROW(gp::ParallelFor(1000,
                                         [&](std::size_t i) {
                                             if (i >= failing) throw std::bad_alloc();
                                             ran.fetch_add(1);
                                         }),
                         std::bad_alloc);
            // Only indices below the failing one are counted, which sets the upper bound. The
            // number may be lower, since the loop may end before all of them have run.
            EXPECT_LE(ran.load(), int(failing));
        }
    });
}

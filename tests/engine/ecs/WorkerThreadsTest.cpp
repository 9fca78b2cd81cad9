// The engine's start when the system grants fewer threads than oneTBB would start: the jobs run on
// the workers that fit (down to none), the run says so once, and nothing is left to oneTBB to
// start later. Each case runs in a process of its own, since a cap on oneTBB lasts for the rest of
// the process.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/WorkerThreads.h"
#include "tests/engine/ecs/EcsTestComponents.h"
#include "tests/support/EngineFixture.h"

using namespace gp;
using namespace gp::test;

namespace {

// Starts the engine with the probe refused past `granted` threads and runs parallel jobs; exits 0
// when they ran on at most `workers` workers besides this thread, every entity was done exactly
// once and the warning came `lines` times.
[[noreturn]] void RunJobsWithThreadsGranted(std::optional<std::size_t> granted, std::size_t workers,
                                            int lines) {
    int warnings = 0;
    Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::WARNING && line.find("jobs: ") != std::string_view::npos) ++warnings;
    });
    WorkerThreads::SetProbeLimitForTest(granted);
    const TempDir data, assets;
    EngineSettings settings;
    settings.headless = true;
    settings.dataDir = data.Path();
    settings.assetsDir = assets.Path();
    settings.firstScene = "";
    std::string error;
    if (!Engine::Start(settings, &error)) {
        std::fprintf(stderr, "engine: %s\n", error.c_str());
        std::exit(2);
    }
    bool ok = WorkerThreads::Count() == workers;
    EntityStore store;
    std::vector<Entity> entities(20000);
    store.CreateEntities(ComponentSet::Of<Counter>(), entities);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int round = 0; round < 20; ++round) {
        store.CreateQuery(QueryDesc().Write<Counter>()).ScheduleParallel([&](const ChunkView& c) {
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            // Long enough for idle workers to take the other chunks.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            auto n = c.Write<Counter>();
            for (std::uint32_t i = 0; i < c.Count(); ++i) n[i].value += 1;
        });
    }
    store.CompleteAllJobs();
    std::size_t wrong = 0;
    store.CreateQuery(QueryDesc().Read<Counter>()).ForEach([&](const Counter& n) { wrong += n.value != 20; });
    // With workers to spare some of them take part; never more threads than the cap allows.
    const bool spread = workers < 2 || threads.size() > 1;
    ok = ok && wrong == 0 && threads.size() <= workers + 1 && spread && warnings == lines;
    std::fprintf(stderr, "workers %zu, threads %zu, wrong %zu, warnings %d\n", WorkerThreads::Count(),
                 threads.size(), wrong, warnings);
    Engine::Stop();
    std::exit(ok ? 0 : 1);
}

TEST(WorkerThreads, FewerThreadsGrantedRunTheJobsOnHalfOfThemAndSaySoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::size_t wanted =
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism) - 1;
    if (wanted < 3) GTEST_SKIP() << "too few cores to refuse some of the workers";
    struct Case {
        std::size_t granted;
        std::size_t workers;
        std::string line;
    };
    const std::string of = " worker threads instead of " + std::to_string(wanted);
    const Case cases[] = {
        {0, 0,
         "jobs: 0" + of +
             " \\(the system refused thread 1: pthread_create: Resource temporarily unavailable\\); jobs run "
             "on the main thread alone"},
        {1, 0, "jobs: 0" + of + " \\(the system refused thread 2: .*\\); jobs run on the main thread alone"},
        {3, 1,
         "jobs: 1 worker thread instead of " + std::to_string(wanted) +
             " \\(the system refused thread 4: .*\\); jobs run on 1 worker and the main thread"},
        {wanted - 1, (wanted - 1) / 2, "jobs: " + std::to_string((wanted - 1) / 2) + of},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.granted);
        EXPECT_EXIT(RunJobsWithThreadsGranted(c.granted, c.workers, 1), ::testing::ExitedWithCode(0), c.line);
    }
    // Every thread granted: all the workers, no cap and no line.
    EXPECT_EXIT(RunJobsWithThreadsGranted(std::nullopt, wanted, 0), ::testing::ExitedWithCode(0),
                "warnings 0");
}

}  // namespace

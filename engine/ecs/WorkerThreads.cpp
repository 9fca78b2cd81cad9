#include "engine/ecs/WorkerThreads.h"

#include <malloc.h>
#include <sys/resource.h>
#include <tbb/global_control.h>
#include <tbb/task_group.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/EngineModule.h"
#include "engine/base/Log.h"
#include "engine/base/ThreadProbe.h"
#include "engine/ecs/ParallelFor.h"

namespace gp {
namespace {

// How long start-up waits for oneTBB's workers to come up; past it they start as work comes.
constexpr auto WORKER_START_WAIT = std::chrono::seconds(2);

struct State {
    // Caps are never lifted: oneTBB starts the threads a cap kept it from in the cap's destructor,
    // where a refusal ends the process. So they live to the end of the process (not destroyed at
    // exit either), and a later Start can only lower the cap.
    std::vector<tbb::global_control*>* caps = new std::vector<tbb::global_control*>();
    std::size_t capped = 0;  // the lowest parallelism set, 0: none
    std::size_t workers = 0;
    std::optional<std::size_t> probeLimit;
};

State& Get() {
    static State state;
    return state;
}

// Has oneTBB start `workers` threads now: as many tasks as workers, each holding its thread until
// all have arrived, while this thread stays out of the way (it would take a task itself).
void StartTbbWorkers(std::size_t workers) {
    if (workers == 0) return;
    // `published` and `finished` are the hand-over edges the thread sanitizer can see (as in
    // ParallelFor): oneTBB's own are inside the library.
    std::atomic<bool> published{false};
    std::atomic<std::size_t> arrived{0};
    std::atomic<bool> done{false};
    std::atomic<std::size_t> finished{0};
    tbb::task_group group;
    published.store(true, std::memory_order_release);
    for (std::size_t i = 0; i < workers; ++i) {
        RunTask(group, [&published, &arrived, &done, &finished, workers] {
            (void)published.load(std::memory_order_acquire);
            arrived.fetch_add(1, std::memory_order_acq_rel);
            while (!done.load(std::memory_order_acquire) && arrived.load(std::memory_order_acquire) < workers)
                std::this_thread::yield();
            finished.fetch_add(1, std::memory_order_release);
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + WORKER_START_WAIT;
    while (arrived.load(std::memory_order_acquire) < workers && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done.store(true, std::memory_order_release);
    group.wait();
    (void)finished.load(std::memory_order_acquire);
}

// Under a limit on the address space: how many of `wanted` thread stacks of `stackBytes` fit in
// half of what is left (the other half is for the heap), or nullopt without a limit. Where the
// threads' own malloc arenas (64 MB of address space each) would not fit in that half too, all
// threads share one arena.
std::optional<std::size_t> StacksThatFit(std::size_t wanted, std::size_t stackBytes, std::string* why) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const std::size_t used = pages * std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t left = limit.rlim_cur > used ? std::size_t(limit.rlim_cur) - used : 0;
    // A stack's guard page and the thread's own data come on top of the stack.
    const std::size_t perThread = std::max<std::size_t>(stackBytes, 1 << 16) + (64u << 10);
    constexpr std::size_t ARENA_BYTES = 64u << 20;
#ifdef M_ARENA_MAX
    if (left / 2 < wanted * (perThread + ARENA_BYTES)) mallopt(M_ARENA_MAX, 1);
#endif
    *why = Str("the address-space limit of ", limit.rlim_cur >> 20, " MB leaves ", left >> 20, " MB");
    return std::min(wanted, left / 2 / perThread);
}

}  // namespace

std::size_t WorkerThreads::Start() {
    State& s = Get();
    const std::size_t parallelism =
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    const std::size_t wanted = parallelism > 1 ? parallelism - 1 : 0;
    const std::size_t stack = tbb::global_control::active_value(tbb::global_control::thread_stack_size);
    std::string why;
    std::size_t tried = wanted;
    if (const auto fit = StacksThatFit(wanted, stack, &why); fit && *fit < wanted) tried = *fit;
    std::string refusal;
    const std::size_t granted = ThreadProbe::Count(tried, stack, &refusal, s.probeLimit);
    if (granted < tried) why = Str("the system refused thread ", granted + 1, ": ", refusal);
    s.workers = granted < tried ? granted / 2 : tried;
    if (s.workers < wanted) {
        if (s.capped == 0 || s.workers + 1 < s.capped) {
            s.caps->push_back(
                new tbb::global_control(tbb::global_control::max_allowed_parallelism, s.workers + 1));
            s.capped = s.workers + 1;
        }
        Log::Warning(Str("jobs: ", s.workers, s.workers == 1 ? " worker thread" : " worker threads",
                         " instead of ", wanted, " (", why, "); jobs run on ",
                         s.workers == 0 ? std::string("the main thread alone")
                                        : Str(s.workers, s.workers == 1 ? " worker" : " workers",
                                              " and the main thread")));
    }
    StartTbbWorkers(s.workers);
    return s.workers;
}

void WorkerThreads::Stop() {
    // The cap stays (see State): the entity world's last jobs still finish after this.
}

std::size_t WorkerThreads::Count() { return Get().workers; }

void WorkerThreads::SetProbeLimitForTest(std::optional<std::size_t> limit) { Get().probeLimit = limit; }

// After every other module: the threads they start (sound, say) are already counted.
GP_ENGINE_MODULE(
    "workers", 1000, [](const EngineSettings&) { WorkerThreads::Start(); }, [] { WorkerThreads::Stop(); });

}  // namespace gp

#include "engine/ecs/WorkerThreads.h"

#include <pthread.h>
#include <tbb/global_control.h>
#include <tbb/task_group.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/EngineModule.h"
#include "engine/base/Log.h"
#include "engine/ecs/ParallelFor.h"

namespace gp {
namespace {

// How long start-up waits for oneTBB's workers to come up; past it they start as work comes.
constexpr auto WORKER_START_WAIT = std::chrono::seconds(2);

struct State {
    std::unique_ptr<tbb::global_control> cap;
    std::size_t workers = 0;
    std::optional<std::size_t> probeLimit;
};

State& Get() {
    static State state;
    return state;
}

struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

void* WaitAtGate(void* gate) {
    Gate& g = *static_cast<Gate*>(gate);
    std::unique_lock lock(g.mutex);
    g.opened.wait(lock, [&] { return g.open; });
    return nullptr;
}

// Starts up to `wanted` threads with oneTBB's stack size, all alive at once, then ends them;
// returns how many the system granted, and in *refusal why the next one was not.
std::size_t Probe(std::size_t wanted, std::size_t stackBytes, std::string* refusal) {
    Gate gate;
    std::vector<pthread_t> threads;
    threads.reserve(wanted);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackBytes > 0) pthread_attr_setstacksize(&attr, stackBytes);
    const std::optional<std::size_t> limit = Get().probeLimit;
    while (threads.size() < wanted) {
        pthread_t thread;
        const int rc = limit && threads.size() >= *limit ? EAGAIN
                                                          : pthread_create(&thread, &attr, WaitAtGate, &gate);
        if (rc != 0) {
            *refusal = Str("pthread_create: ", std::strerror(rc));
            break;
        }
        threads.push_back(thread);
    }
    pthread_attr_destroy(&attr);
    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_all();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
    return threads.size();
}

// Has oneTBB start `workers` threads now: as many tasks as workers, each holding its thread until
// all have arrived, while this thread stays out of the way (it would take a task itself).
void StartTbbWorkers(std::size_t workers) {
    if (workers == 0) return;
    std::atomic<std::size_t> arrived{0};
    std::atomic<bool> done{false};
    tbb::task_group group;
    for (std::size_t i = 0; i < workers; ++i) {
        RunTask(group, [&] {
            arrived.fetch_add(1, std::memory_order_acq_rel);
            while (!done.load(std::memory_order_acquire) && arrived.load(std::memory_order_acquire) < workers)
                std::this_thread::yield();
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + WORKER_START_WAIT;
    while (arrived.load(std::memory_order_acquire) < workers && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done.store(true, std::memory_order_release);
    group.wait();
}

}  // namespace

std::size_t WorkerThreads::Start() {
    State& s = Get();
    s.cap.reset();
    const std::size_t parallelism = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    const std::size_t wanted = parallelism > 1 ? parallelism - 1 : 0;
    const std::size_t stack = tbb::global_control::active_value(tbb::global_control::thread_stack_size);
    std::string refusal;
    const std::size_t granted = Probe(wanted, stack, &refusal);
    s.workers = granted < wanted ? granted / 2 : wanted;
    if (s.workers < wanted) {
        s.cap = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, s.workers + 1);
        Log::Warning(Str("jobs: the system granted ", granted, " of ", wanted, " worker threads (", refusal,
                         "); jobs run on ",
                         s.workers == 0 ? std::string("the main thread alone")
                                        : Str(s.workers, s.workers == 1 ? " worker" : " workers",
                                              " and the main thread")));
    }
    StartTbbWorkers(s.workers);
    return s.workers;
}

void WorkerThreads::Stop() {
    State& s = Get();
    s.cap.reset();
}

std::size_t WorkerThreads::Count() { return Get().workers; }

void WorkerThreads::SetProbeLimitForTest(std::optional<std::size_t> limit) { Get().probeLimit = limit; }

// After every other module: the threads they start (sound, say) are already counted.
GP_ENGINE_MODULE("workers", 1000, [](const EngineSettings&) { WorkerThreads::Start(); },
                 [] { WorkerThreads::Stop(); });

}  // namespace gp

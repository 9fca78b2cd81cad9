#pragma once
// The shared state of one job (internal to the job scheduler and JobHandle). The scheduler keeps
// every job alive until the main thread has waited for it, so worker threads refer to jobs by
// plain pointer and never free one.
#include <tbb/task_group.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gp {

struct JobState {
    std::function<void()> body;
    // Unfinished dependencies, plus one held by the scheduler until it has registered them all.
    std::atomic<int> pending{1};
    std::atomic<bool> launched{false};
    std::atomic<bool> done{false};
    std::mutex mutex;                      // guards continuations and the done transition
    std::vector<JobState*> continuations;  // jobs waiting for this one
    std::exception_ptr error;
    tbb::task_group group;

    // Main thread only.
    std::vector<std::shared_ptr<JobState>> dependencies;
    bool waited = false;

    static void Launch(JobState* job);
    // Main thread: waits for the job (after its dependencies) and releases its body.
    static void Wait(JobState* job);
};

}  // namespace gp

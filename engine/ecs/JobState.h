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
    std::function<void()> Body;
    // Unfinished dependencies, plus one held by the scheduler until it has registered them all.
    std::atomic<int> Pending{1};
    std::atomic<bool> Launched{false};
    std::atomic<bool> Done{false};
    std::mutex Mutex;                      // guards Continuations and the Done transition
    std::vector<JobState*> Continuations;  // jobs waiting for this one
    std::exception_ptr Error;
    tbb::task_group Group;

    // Main thread only.
    std::vector<std::shared_ptr<JobState>> Dependencies;
    bool Waited = false;

    static void Launch(JobState* job);
    // Main thread: waits for the job (after its dependencies) and releases its body.
    static void Wait(JobState* job);
};

}  // namespace gp

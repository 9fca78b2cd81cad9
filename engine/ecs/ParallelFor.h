#pragma once
// Parallel loops for jobs, on oneTBB task groups.
//
// The thread sanitizer cannot see oneTBB's own hand-off of a task to another thread (it happens
// inside the uninstrumented library), so it would report the task object's fields as races and
// drown real ones. RunTask therefore hides from it only the spawning thread's writes into the task
// object, and the loops carry their own release / acquire edges for everything else: a real race
// in the loop bodies or between jobs is still reported.
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>

#if defined(__SANITIZE_THREAD__)
#define GP_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GP_TSAN 1
#endif
#endif

#ifdef GP_TSAN
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace gp {

// group.run(task), as described above.
template <class F>
void RunTask(tbb::task_group& group, F&& task) {
#ifdef GP_TSAN
    __tsan_ignore_thread_begin();
    group.run(std::forward<F>(task));
    __tsan_ignore_thread_end();
#else
    group.run(std::forward<F>(task));
#endif
}

// Calls fn(i) for every i in [0, count) on the calling thread and on helper tasks, which take the
// next index with an atomic counter. Each index runs exactly once, so results do not depend on
// the number of threads as long as fn(i) writes only what belongs to i.
template <class F>
void ParallelFor(std::size_t count, const F& fn) {
    const std::size_t threads =
        std::min<std::size_t>(count, static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()));
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) fn(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> published{false};
    std::atomic<std::size_t> finished{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) fn(i);
    };
    tbb::task_group helpers;
    published.store(true, std::memory_order_release);
    for (std::size_t h = 1; h < threads; ++h) {
        RunTask(helpers, [&] {
            (void)published.load(std::memory_order_acquire);
            work();
            finished.fetch_add(1, std::memory_order_release);
        });
    }
    // The first failure, here or in a helper, is thrown once every helper has stopped: oneTBB
    // ends the process when a group is left while a task of it still has an exception to give.
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
        next.store(count, std::memory_order_relaxed);
    }
    try {
        helpers.wait();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    (void)finished.load(std::memory_order_acquire);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace gp

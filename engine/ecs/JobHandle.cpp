/*
 * Runs a job as a oneTBB task and lets the main thread wait for it. Launch starts the body, then
 * lowers the pending count of each continuation and launches those that reach zero, so a chain of
 * jobs advances on the workers. Wait goes through dependencies first, then logs a stored failure;
 * handles are deduplicated lists of jobs to wait for.
 */
#include "engine/ecs/JobHandle.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ecs/JobState.h"
#include "engine/ecs/ParallelFor.h"

namespace gp {

void JobState::Launch(JobState* job) {
    // The atomics give the happens-before edges from the launching thread to the task in a form
    // that the thread sanitizer sees (oneTBB's own hand-off is inside the library).
    job->launched.store(true, std::memory_order_release);
    RunTask(job->group, [job] {
        (void)job->launched.load(std::memory_order_acquire);
        try {
            if (job->body) job->body();
        } catch (...) {
            // Keeping the exception here lets the continuations below start even after a failure;
            // Wait logs it later.
            job->error = std::current_exception();
        }
        std::vector<JobState*> next;
        {
            // One lock covers both steps, so a holder of the mutex never sees a done job with
            // continuations still queued.
            std::lock_guard lock(job->mutex);
            next.swap(job->continuations);
            job->done.store(true, std::memory_order_release);
        }
        for (JobState* c : next) {
            // fetch_sub returns the old value: with two left, the finishers get 2 and 1, and only
            // the second launches the job.
            if (c->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) Launch(c);
        }
    });
}

void JobState::Wait(JobState* job) {
    if (job->waited) return;
    // Once every dependency has finished, the last of them has launched this job.
    for (auto& d : job->dependencies) Wait(d.get());
    try {
        job->group.wait();
    } catch (const std::exception& ex) {
        Log::Error(Str("a job failed: ", ex.what()));
    }
    {
        std::lock_guard lock(job->mutex);
        (void)job->done.load(std::memory_order_acquire);
    }
    job->waited = true;
    job->dependencies.clear();
    job->body = nullptr;
    if (job->error) {
        try {
            std::rethrow_exception(job->error);
        } catch (const std::exception& ex) {
            Log::Error(Str("a job failed: ", ex.what()));
        } catch (...) {
            Log::Error("a job failed with an unknown exception");
        }
        job->error = nullptr;
    }
}

void JobHandle::Complete() {
    for (auto& j : m_jobs) JobState::Wait(j.get());
    m_jobs.clear();
}

bool JobHandle::IsCompleted() const {
    // An empty handle counts as completed.
    return std::all_of(m_jobs.begin(), m_jobs.end(),
                       [](const auto& j) { return j->done.load(std::memory_order_acquire); });
}

JobHandle JobHandle::Combine(const JobHandle& a, const JobHandle& b) {
    JobHandle h = a;
    h.Append(b);
    return h;
}

JobHandle JobHandle::Combine(std::initializer_list<JobHandle> handles) {
    JobHandle h;
    for (const JobHandle& x : handles) h.Append(x);
    return h;
}

void JobHandle::Append(const JobHandle& other) {
    for (const auto& j : other.m_jobs) {
        if (std::find(m_jobs.begin(), m_jobs.end(), j) == m_jobs.end()) m_jobs.push_back(j);
    }
}

void JobHandle::DropCompleted() {
    // Tests waited, not done: a done job's task may still be launching continuations, and its
    // error is not yet logged.
    std::erase_if(m_jobs, [](const auto& j) { return j->waited; });
}

}  // namespace gp

/*
 * Derives the order of jobs from the component types they touch. Schedule gathers the conflicting
 * jobs, registers the new one with those still unfinished, records it per type and launches it if
 * nothing holds it back. The Complete functions and RunInline use the same records but block the
 * calling thread instead.
 */
#include "engine/ecs/JobScheduler.h"

#include "engine/base/Log.h"
#include "engine/ecs/JobState.h"

namespace gp {

JobScheduler::JobScheduler() : m_types(MAX_COMPONENT_TYPES) {}

JobScheduler::~JobScheduler() { CompleteAll(); }

JobHandle JobScheduler::Schedule(const ComponentAccess& access, std::function<void()> body,
                                 const JobHandle& dependsOn) {
    Prune();
    JobHandle deps = JobHandle::Combine(dependsOn, DependencyOf(access));
    deps.DropCompleted();

    auto job = std::make_shared<JobState>();
    job->body = std::move(body);
    for (const auto& d : deps.m_jobs) {
        std::lock_guard lock(d->mutex);
        // A finished job has already taken its continuation list, so an entry added now would
        // never be counted down.
        if (d->done.load(std::memory_order_relaxed)) continue;
        job->pending.fetch_add(1, std::memory_order_relaxed);
        d->continuations.push_back(job.get());
    }
    job->dependencies = std::move(deps.m_jobs);
    m_pending.push_back(job);

    JobHandle handle(job);
    Record(access, handle);
    // Gives up the scheduler's own count. With two unfinished dependencies pending is 3 and drops
    // to 2, and the last of them to finish launches the job; with none it goes from 1 to 0 and
    // starts here.
    if (job->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) JobState::Launch(job.get());
    return handle;
}

void JobScheduler::RunInline(const ComponentAccess& access, const std::function<void()>& body,
                             const JobHandle& dependsOn) {
    // Complete empties the handle it is called on, so it gets a copy.
    JobHandle(dependsOn).Complete();
    Complete(access);
    try {
        body();
    } catch (const std::exception& ex) {
        Log::Error(Str("a job failed: ", ex.what()));
    } catch (...) {
        Log::Error("a job failed with an unknown exception");
    }
}

JobHandle JobScheduler::DependencyOf(const ComponentAccess& access) const {
    JobHandle h;
    // After writer W and readers R1 and R2, another reader waits for W alone, a new writer for all
    // three.
    for (ComponentTypeId t : access.ReadIds()) h.Append(m_types[t].writer);
    for (ComponentTypeId t : access.WriteIds()) {
        h.Append(m_types[t].writer);
        h.Append(m_types[t].readers);
    }
    return h;
}

void JobScheduler::Record(const ComponentAccess& access, const JobHandle& handle) {
    // An empty handle would otherwise erase the records of jobs that may still be running.
    if (handle.IsEmpty()) return;
    for (ComponentTypeId t : access.WriteIds()) {
        m_types[t].writer = handle;
        m_types[t].readers = {};
    }
    for (ComponentTypeId t : access.ReadIds()) {
        m_types[t].readers.DropCompleted();
        m_types[t].readers.Append(handle);
    }
}

void JobScheduler::CompleteForRead(ComponentTypeId type) { m_types[type].writer.Complete(); }

void JobScheduler::CompleteForWrite(ComponentTypeId type) {
    m_types[type].writer.Complete();
    m_types[type].readers.Complete();
}

void JobScheduler::Complete(const ComponentAccess& access) {
    for (ComponentTypeId t : access.ReadIds()) CompleteForRead(t);
    for (ComponentTypeId t : access.WriteIds()) CompleteForWrite(t);
}

void JobScheduler::CompleteAll() {
    if (m_pending.empty()) return;
    for (auto& j : m_pending) JobState::Wait(j.get());
    m_pending.clear();
    for (auto& t : m_types) {
        t.writer = {};
        t.readers = {};
    }
}

void JobScheduler::Prune() {
    std::erase_if(m_pending, [](const std::shared_ptr<JobState>& j) {
        // A done job's dependencies are done too, so this does not wait for other bodies; it logs
        // any error.
        if (!j->waited && j->done.load(std::memory_order_acquire)) JobState::Wait(j.get());
        return j->waited;
    });
}

}  // namespace gp

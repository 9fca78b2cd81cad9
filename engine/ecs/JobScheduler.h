#pragma once
// Runs jobs on oneTBB and orders them by the component columns they touch. For every value
// component type it keeps the last job that writes it and the jobs that have read it since; a new
// job waits for whatever it conflicts with, so a job that writes a column never runs beside one
// that reads or writes it. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ecs/ComponentAccess.h"
#include "engine/ecs/JobHandle.h"

namespace gp {

class JobScheduler {
public:
    JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;
    ~JobScheduler();

    // Starts `body` on a worker thread once `dependsOn` and every earlier job that conflicts with
    // `access` have finished, and records it as the newest reader or writer of those types.
    JobHandle Schedule(const ComponentAccess& access, std::function<void()> body,
                       const JobHandle& dependsOn = {});

    // Work over at most this many entities runs at once on the scheduling thread instead of on a
    // worker: handing a few hundred entities to another thread costs more than the work itself.
    // The result is the same either way; tests that need real workers set 0.
    static std::size_t InlineEntityLimit() { return s_inlineEntityLimit; }
    static void SetInlineEntityLimit(std::size_t limit) { s_inlineEntityLimit = limit; }
    // Runs `body` now on this thread, after `dependsOn` and the jobs that conflict with `access`.
    void RunInline(const ComponentAccess& access, const std::function<void()>& body,
                   const JobHandle& dependsOn);

    // What work with this access must wait for.
    JobHandle DependencyOf(const ComponentAccess& access) const;
    // Records jobs that were made outside Schedule's bookkeeping (a system's combined output) as
    // touching these types.
    void Record(const ComponentAccess& access, const JobHandle& handle);

    // Before the main thread reads or writes columns itself.
    void CompleteForRead(ComponentTypeId type);
    void CompleteForWrite(ComponentTypeId type);
    void Complete(const ComponentAccess& access);
    // Before a structural change: no job may run while chunks move.
    void CompleteAll();

    std::size_t PendingCount() const { return m_pending.size(); }

private:
    struct TypeJobs {
        JobHandle writer;
        JobHandle readers;
    };
    void Prune();
    inline static std::size_t s_inlineEntityLimit = 2048;

    std::vector<TypeJobs> m_types;
    // Every job not yet waited for; keeps their states alive for the worker threads.
    std::vector<std::shared_ptr<JobState>> m_pending;
};

}  // namespace gp

#pragma once
// A handle to scheduled jobs. Jobs run on oneTBB worker threads once the jobs they depend on have
// finished; a handle may stand for several jobs (Combine). Handles are made, combined and
// completed on the main thread only.
#include <initializer_list>
#include <memory>
#include <vector>

namespace gp {

struct JobState;

class JobHandle {
public:
    JobHandle() = default;

    // Waits until every job of the handle has finished; the calling thread helps run jobs while it
    // waits. A job's writes are visible to the caller afterwards.
    void Complete();
    bool IsCompleted() const;
    bool IsEmpty() const { return m_jobs.empty(); }

    static JobHandle Combine(const JobHandle& a, const JobHandle& b);
    static JobHandle Combine(std::initializer_list<JobHandle> handles);

    bool operator==(const JobHandle& other) const { return m_jobs == other.m_jobs; }

private:
    friend class JobScheduler;
    explicit JobHandle(std::shared_ptr<JobState> job) { m_jobs.push_back(std::move(job)); }
    void Append(const JobHandle& other);
    void DropCompleted();

    std::vector<std::shared_ptr<JobState>> m_jobs;
};

}  // namespace gp

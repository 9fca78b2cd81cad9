/*
 * Runs coroutines over many frames. Start takes over a coroutine's frame, wraps it in a
 * SequenceRun and resumes it at once; each co_await then records what the run waits for through
 * SetWait. The two frame passes go through ResumeDue, which asks Due about each run and lets
 * Resume continue its innermost coroutine. Nested sequences share the root's run and move its
 * `current` handle as they begin and end. Ended runs are marked finished first and erased by
 * Collect at the end of a pass.
 */
#include "engine/sequence/Sequence.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace gp {
namespace {

struct SchedulerState {
    // Held by pointer so that a run keeps its address when the vector grows: promises and Resume
    // refer to it directly.
    std::vector<std::unique_ptr<SequenceRun>> runs;
    // Starts at 1 because id 0 means "none" in a SequenceHandle. Clear does not reset it, so an
    // old handle cannot match a later run.
    std::uint64_t nextId = 1;
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

// Skips finished runs, which may stay in the list until Collect, so callers see them as gone.
SequenceRun* FindRun(std::uint64_t id) {
    for (auto& r : State().runs) {
        if (r->id == id && !r->finished) return r.get();
    }
    return nullptr;
}

// Marks the run finished before destroying the frame, so a destructor in that frame which asks for
// this sequence already finds it ended. The run object itself stays in the list.
void DestroyRun(SequenceRun& run) {
    run.finished = true;
    if (run.root) {
        // Destroying the root frame also destroys nested sequences it was awaiting, since they
        // live in the root's frame as awaited temporaries.
        run.root.destroy();
        // Emptied handles make a second call harmless to the frame, which must be destroyed once.
        run.root = {};
        run.current = {};
    }
}

// An owner without an `alive` function counts as alive.
bool OwnerAlive(const SequenceRun& run) { return !run.owner.alive || run.owner.alive(run.owner.token); }

// Resumes the innermost coroutine of a run; reports an exception with the owner's path.
void Resume(SequenceRun& run) {
    // Cleared before resuming, so that a wait still at NONE afterwards shows that no awaitable
    // recorded a new one.
    run.wait = SequenceWait::NONE;
    run.predicate = nullptr;
    run.running = true;
    run.current.resume();
    run.running = false;
    // An exception ends the whole sequence: find it on the innermost or the root promise.
    std::exception_ptr error;
    if (run.root && run.root.done()) {
        // Copied out because the promise is destroyed with the frame, while the error is logged
        // further down.
        error = run.root.promise().error;
        run.finished = true;
    } else if (run.current && run.current.promise().error) {
        error = run.current.promise().error;
    }
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            Log::Error(Str("exception in a sequence of ",
                           run.owner.describe && OwnerAlive(run) ? run.owner.describe(run.owner.key)
                                                                 : std::string("(no owner)"),
                           ": ", ex.what()));
        } catch (...) {
            Log::Error("unknown exception in a sequence");
        }
        run.finished = true;
    }
    if (run.wait == SequenceWait::NONE && !(run.root && run.root.done())) {
        // Suspended without a wait we know (cannot happen with our awaitables): end it.
        run.finished = true;
    }
    if (run.stopRequested) run.finished = true;
    // Runs after resume() has returned, since a coroutine may be destroyed only while it is
    // suspended.
    if (run.finished) DestroyRun(run);
}

// Keeps runs that are inside a resume, because Resume still uses the object when control comes
// back.
void Collect() {
    std::erase_if(State().runs, [](const auto& r) { return r->finished && !r->running; });
}

// The frame comparison holds a run back until a later frame than the one it suspended in:
// WaitSeconds(0) awaited in frame 10 resumes in frame 11 at the earliest. END_OF_FRAME has no such
// check, so a wait begun in the ordinary pass ends in the same frame's last pass.
bool Due(const SequenceRun& run, bool endOfFrame) {
    if (run.finished || run.running) return false;
    const long long frame = Time::FrameCount();
    switch (run.wait) {
        case SequenceWait::END_OF_FRAME:
            return endOfFrame;
        case SequenceWait::NEXT_FRAME:
            return !endOfFrame && frame > run.suspendFrame;
        case SequenceWait::GAME_TIME:
            return !endOfFrame && frame > run.suspendFrame && Time::TimeSinceStart() >= run.wakeTime;
        case SequenceWait::REAL_TIME:
            return !endOfFrame && frame > run.suspendFrame && Time::RealtimeSinceStartup() >= run.wakeTime;
        case SequenceWait::PREDICATE:
            return !endOfFrame && frame > run.suspendFrame && run.predicate && run.predicate();
        case SequenceWait::NONE:
            return false;
    }
    return false;
}

void ResumeDue(bool endOfFrame) {
    // Sequences started while this pass runs wait for the next pass.
    std::vector<std::uint64_t> ids;
    ids.reserve(State().runs.size());
    for (auto& r : State().runs) ids.push_back(r->id);
    for (std::uint64_t id : ids) {
        // Looked up again by id, since an earlier resume in this pass may have stopped this run or
        // grown the list.
        SequenceRun* run = FindRun(id);
        if (!run) continue;
        // Checked before Due, so the predicate of a dead owner's sequence is not called.
        if (!OwnerAlive(*run)) {
            DestroyRun(*run);
            continue;
        }
        bool due = false;
        // Due may call a user predicate; a std::exception from it ends this run and the pass goes
        // on.
        try {
            due = Due(*run, endOfFrame);
        } catch (const std::exception& ex) {
            Log::Error(Str("exception in the wait condition of a sequence: ", ex.what()));
            DestroyRun(*run);
            continue;
        }
        if (due) Resume(*run);
    }
    Collect();
}

}  // namespace

namespace detail {

void SetWait(std::coroutine_handle<Sequence::promise_type> h, SequenceWait wait, double seconds,
             std::function<bool()> predicate) {
    SequenceRun* run = h.promise().run;
    if (!run) return;
    // `h` may be a nested coroutine; the next Resume has to continue it and not the root.
    run->current = h;
    run->wait = wait;
    run->suspendFrame = Time::FrameCount();
    // Counted from the moment of suspension: 1.5 seconds awaited at time 12 gives a wakeTime of
    // 13.5.
    if (wait == SequenceWait::GAME_TIME) run->wakeTime = Time::TimeSinceStart() + seconds;
    if (wait == SequenceWait::REAL_TIME) run->wakeTime = Time::RealtimeSinceStartup() + seconds;
    run->predicate = std::move(predicate);
}

}  // namespace detail

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // Only Sequence::await_suspend sets `parent`, from a handle with this promise type, so the
    // typed handle can be rebuilt from the address.
    if (p.parent) {
        // Hand control back to the coroutine that awaited this one.
        auto parent = std::coroutine_handle<promise_type>::from_address(p.parent.address());
        if (p.run) p.run->current = parent;
        return parent;
    }
    // A root has no parent: control returns to Resume, which then sees root.done().
    return std::noop_coroutine();
}

// Starts the child, which has been suspended since its creation, by returning its handle. Copying
// the run pointer down lets waits at any depth reach the same run.
std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept {
    promise_type& child = m_handle.promise();
    child.parent = awaiting;
    child.run = awaiting.promise().run;
    if (child.run) child.run->current = m_handle;
    return m_handle;
}

void Sequence::await_resume() {
    // A failure inside the awaited sequence propagates to the awaiting one.
    if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
}

SequenceHandle SequenceScheduler::Start(const SequenceOwner& owner, Sequence sequence) {
    if (!sequence.IsValid()) return {};
    auto run = std::make_unique<SequenceRun>();
    run->id = State().nextId++;
    // Release empties `sequence`, whose destructor would otherwise destroy the frame the run now
    // owns.
    run->root = sequence.Release();
    run->current = run->root;
    // Must be set before the first resume, because SetWait finds the run through the promise.
    run->root.promise().run = run.get();
    run->owner = owner;
    SequenceRun* raw = run.get();
    State().runs.push_back(std::move(run));
    const SequenceHandle handle{raw->id};
    // The first step runs now, inside the starting call.
    Resume(*raw);
    return handle;
}

void SequenceScheduler::Stop(SequenceHandle handle) {
    SequenceRun* run = FindRun(handle.id);
    if (!run) return;
    // A sequence can stop itself from its own code; its frame is then executing, so Resume
    // destroys it once it suspends.
    if (run->running) {
        run->stopRequested = true;
    } else {
        DestroyRun(*run);
    }
}

// Finished runs stay in the list here, and a null key matches runs whose owner has no key.
void SequenceScheduler::StopAllOwnedBy(const void* ownerKey) {
    for (auto& r : State().runs) {
        if (r->owner.key == ownerKey && !r->finished) {
            if (r->running) {
                r->stopRequested = true;
            } else {
                DestroyRun(*r);
            }
        }
    }
}

// Also true for a waiting run, and for one asked to stop that has not suspended yet.
bool SequenceScheduler::IsRunning(SequenceHandle handle) { return FindRun(handle.id) != nullptr; }

void SequenceScheduler::ResumeFrame() { ResumeDue(false); }
void SequenceScheduler::ResumeEndOfFrame() { ResumeDue(true); }

std::size_t SequenceScheduler::RunningCount() {
    std::size_t n = 0;
    for (auto& r : State().runs) n += r->finished ? 0 : 1;
    return n;
}

void SequenceScheduler::Clear() {
    for (auto& r : State().runs) {
        if (!r->running) DestroyRun(*r);
    }
    State().runs.clear();
}

}  // namespace gp

#pragma once
// Timed sequences: C++20 coroutines that run over several frames.
//
//   Sequence FadeIn(Image* image) {
//       for (float t = 0; t < 1; t += Time::DeltaTime()) {
//           image->SetAlpha(t);
//           co_await NextFrame{};
//       }
//   }
//   m_fade = StartSequence(FadeIn(image));   // from a behaviour
//
// A sequence started on a behaviour runs its first step at once, inside the starting call, up to
// its first co_await. It is stopped when its behaviour is destroyed or its object is switched off,
// and can be stopped by its handle. Awaitables: NextFrame, WaitSeconds (scaled game time),
// WaitRealSeconds (unscaled), EndOfFrame (after rendering, before deferred destroys), WaitUntil
// (a predicate checked once per frame), and another Sequence (runs it to completion first).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace gp {

struct SequenceRun;

enum class SequenceWait : std::uint8_t { NONE, NEXT_FRAME, GAME_TIME, REAL_TIME, END_OF_FRAME, PREDICATE };

class Sequence {
public:
    struct promise_type {
        SequenceRun* run = nullptr;      // the root run this coroutine belongs to
        std::coroutine_handle<> parent;  // coroutine waiting for this one, if nested
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    explicit Sequence(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool IsValid() const { return static_cast<bool>(m_handle); }

    // Awaiting a sequence from another runs it to its end before the awaiting one goes on.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept;
    void await_resume();

    // Used by the scheduler: takes ownership of the coroutine frame.
    std::coroutine_handle<promise_type> Release() { return std::exchange(m_handle, {}); }

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    std::coroutine_handle<promise_type> m_handle;
};

// Handle to a started sequence; stays valid (reading "not running") after the sequence ended.
struct SequenceHandle {
    std::uint64_t id = 0;
    bool IsNone() const { return id == 0; }
    bool operator==(const SequenceHandle&) const = default;
};

// Who a sequence belongs to, told without naming the owner's type (the scene's behaviours own most
// sequences, and the scene builds on this module): StopAllOwnedBy finds the sequences by `key`;
// the sequence ends, untouched, once `alive(token)` is false; `describe(key)` names a live owner
// in the log.
struct SequenceOwner {
    const void* key = nullptr;
    std::uint64_t token = 0;
    bool (*alive)(std::uint64_t token) = nullptr;
    std::string (*describe)(const void* key) = nullptr;
};

// Internal: what a suspended root sequence waits for.
struct SequenceRun {
    std::uint64_t id = 0;
    std::coroutine_handle<Sequence::promise_type> root;
    std::coroutine_handle<Sequence::promise_type> current;  // innermost running coroutine
    SequenceWait wait = SequenceWait::NONE;
    long long suspendFrame = 0;
    double wakeTime = 0;
    std::function<bool()> predicate;
    SequenceOwner owner;         // none for a sequence of a plain object
    bool running = false;        // inside a resume right now
    bool stopRequested = false;  // stop arrived while running: destroy once it suspends
    bool finished = false;
};

namespace detail {
// Records the wait on the run of the awaiting coroutine.
void SetWait(std::coroutine_handle<Sequence::promise_type> h, SequenceWait wait, double seconds,
             std::function<bool()> predicate);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        detail::SetWait(h, SequenceWait::NEXT_FRAME, 0, {});
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds = 0;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        detail::SetWait(h, SequenceWait::GAME_TIME, seconds, {});
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds = 0;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        detail::SetWait(h, SequenceWait::REAL_TIME, seconds, {});
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        detail::SetWait(h, SequenceWait::END_OF_FRAME, 0, {});
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
        detail::SetWait(h, SequenceWait::PREDICATE, 0, predicate);
    }
    void await_resume() const noexcept {}
};

// The scheduler that owns every running sequence. The frame loop calls ResumeFrame in the
// SEQUENCES stage and ResumeEndOfFrame in END_OF_FRAME.
class SequenceScheduler {
public:
    static SequenceHandle Start(const SequenceOwner& owner, Sequence sequence);
    static void Stop(SequenceHandle handle);
    static void StopAllOwnedBy(const void* ownerKey);
    static bool IsRunning(SequenceHandle handle);
    static void ResumeFrame();
    static void ResumeEndOfFrame();
    static std::size_t RunningCount();
    static void Clear();
};

}  // namespace gp

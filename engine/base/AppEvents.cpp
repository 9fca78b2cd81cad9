/*
 * Holds one process-wide state that collects notices until the frame loop asks for them. Pause and
 * low-memory notices wait in a queue under a mutex, and Deliver hands them out in order. Quit and
 * failure requests are atomic flags instead, which can be polled at any time and which ExitCode
 * turns into the exit status. Low-memory listeners are a separate list that NotifyLowMemory calls
 * directly.
 */
#include "engine/base/AppEvents.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace gp {
namespace {

struct Notice {
    enum class Kind { PAUSE, LOW_MEMORY } kind;
    bool paused = false;
    bool staged = false;
};

struct EventState {
    std::mutex mutex;
    std::vector<Notice> queue;
    std::atomic<bool> quit{false};
    std::atomic<bool> outputFailed{false};
    std::atomic<bool> errorQuit{false};
    std::vector<std::pair<int, std::function<void()>>> lowMemoryListeners;
    int nextId = 1;
};

EventState& State() {
    static EventState state;
    return state;
}

}  // namespace

void AppEvents::QueuePause(bool paused) {
    std::lock_guard lock(State().mutex);
    State().queue.push_back({Notice::Kind::PAUSE, paused});
}

void AppEvents::QueueStagedPause(bool paused) {
    std::lock_guard lock(State().mutex);
    State().queue.push_back({Notice::Kind::PAUSE, paused, true});
}

void AppEvents::RequestQuit() { State().quit = true; }

void AppEvents::QueueLowMemory() {
    std::lock_guard lock(State().mutex);
    State().queue.push_back({Notice::Kind::LOW_MEMORY, false});
}

bool AppEvents::QuitRequested() { return State().quit.load(); }

void AppEvents::ReportOutputFailure() { State().outputFailed = true; }

bool AppEvents::OutputFailed() { return State().outputFailed.load(); }

void AppEvents::RequestErrorQuit() {
    // Set before quit, so that a thread which sees the quit request also finds exit code 2.
    State().errorQuit = true;
    State().quit = true;
}

int AppEvents::ExitCode() {
    if (State().errorQuit.load()) return 2;
    return State().outputFailed.load() ? 1 : 0;
}

void AppEvents::Deliver(const std::function<void(bool)>& onPause, const std::function<void()>& onLowMemory) {
    // Naming the two-argument std::function type selects the other overload. The wrapper is never
    // empty, so onPause has to be tested inside it.
    Deliver(std::function<void(bool, bool)>([&](bool paused, bool) {
                if (onPause) onPause(paused);
            }),
            onLowMemory);
}

void AppEvents::Deliver(const std::function<void(bool, bool)>& onPause,
                        const std::function<void()>& onLowMemory) {
    std::vector<Notice> notices;
    {
        // The lock covers only the swap. Callbacks run without it and may queue notices
        // themselves, which wait for the next Deliver.
        std::lock_guard lock(State().mutex);
        notices.swap(State().queue);
    }
    for (const Notice& n : notices) {
        if (n.kind == Notice::Kind::PAUSE) {
            if (onPause) onPause(n.paused, n.staged);
        } else if (onLowMemory) {
            onLowMemory();
        }
    }
}

int AppEvents::AddLowMemoryListener(std::function<void()> listener) {
    auto& s = State();
    s.lowMemoryListeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void AppEvents::RemoveLowMemoryListener(int id) {
    std::erase_if(State().lowMemoryListeners, [id](auto& e) { return e.first == id; });
}

void AppEvents::NotifyLowMemory() {
    // Iterates over a copy, so a listener may add or remove listeners while it runs. One removed
    // during the pass is still called in that pass.
    const auto listeners = State().lowMemoryListeners;
    for (auto& [id, fn] : listeners) fn();
}

// Clears the queue and the flags, but leaves listeners registered and their ids counting on.
void AppEvents::Reset() {
    std::lock_guard lock(State().mutex);
    State().queue.clear();
    State().quit = false;
    State().outputFailed = false;
    State().errorQuit = false;
}

}  // namespace gp

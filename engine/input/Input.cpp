/*
 * Turns pointer and key events queued from any thread into one consistent state per frame. The
 * Queue methods only append under a mutex; Latch takes the whole batch, shows it to the observer
 * and replays it in order into held, down and up flags, positions and delta. The getters read that
 * result, which stays the same until the next Latch or Reset.
 */
#include "engine/input/Input.h"

#include <array>
#include <mutex>

namespace gp {
namespace {

constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::COUNT);

struct InputState {
    // Guards only queue and keyQueue; Latch and the getters use the other fields without it.
    std::mutex queueMutex;  // sources may run on another thread (signal-free, but be safe)
    std::vector<PointerEvent> queue;
    std::vector<KeyEvent> keyQueue;
    bool held = false;
    bool down = false;
    bool up = false;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressedAt{0, 0};
    Vec2 releasedAt{0, 0};
    Vec2 rebaseShift{0, 0};
    // Outlives a Latch, so a REBASE at the end of one batch applies to the first position of a
    // later one.
    bool rebaseNext = false;  // a REBASE waits for the next position
    std::array<bool, KEY_COUNT> keyHeld{};
    std::array<bool, KEY_COUNT> keyDown{};
    std::array<bool, KEY_COUNT> keyUp{};
    std::vector<PointerEvent> latchedPointer;
    std::vector<KeyEvent> latchedKeys;
    Input::LatchObserver observer;
};

InputState& State() {
    static InputState state;
    return state;
}

// Out-of-range keys map to index 0, which LatchKeys never sets, so the getters read false for
// them.
std::size_t Index(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < KEY_COUNT ? i : 0;
}

// Edges are judged against the held state as the batch is replayed. A press and release of one key
// in a single batch thus sets both keyDown and keyUp and leaves keyHeld false, so a quick tap is
// not lost.
void LatchKeys(InputState& s) {
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    for (const KeyEvent& e : s.latchedKeys) {
        const std::size_t i = Index(e.key);
        if (i == 0) continue;
        if (e.down) {
            // A repeat for a key not yet held marks it held without reporting a press.
            if (!e.repeat && !s.keyHeld[i]) s.keyDown[i] = true;
            s.keyHeld[i] = true;
        } else {
            if (s.keyHeld[i]) s.keyUp[i] = true;
            s.keyHeld[i] = false;
        }
    }
}

}  // namespace

void Input::QueuePointerEvent(const PointerEvent& event) {
    InputState& s = State();
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(event);
}

void Input::QueueKeyEvent(const KeyEvent& event) {
    InputState& s = State();
    std::lock_guard lock(s.queueMutex);
    s.keyQueue.push_back(event);
}

void Input::Latch() {
    InputState& s = State();
    s.latchedPointer.clear();
    s.latchedKeys.clear();
    {
        std::lock_guard lock(s.queueMutex);
        s.latchedPointer.swap(s.queue);
        s.latchedKeys.swap(s.keyQueue);
    }
    // Called after the lock is released, so the observer can queue events itself; they wait for
    // the next Latch.
    if (s.observer) s.observer(s.latchedPointer, s.latchedKeys);
    LatchKeys(s);
    s.down = false;
    s.up = false;
    s.rebaseShift = {0, 0};
    Vec2 start = s.position;
    for (const PointerEvent& e : s.latchedPointer) {
        if (e.kind == PointerEvent::Kind::REBASE) {
            s.rebaseNext = true;
            continue;
        }
        if (s.rebaseNext) {
            // The pointer is where this event says without having moved there: the jump is the
            // grid's, not the pointer's.
            s.rebaseNext = false;
            // Moving start by the same jump keeps it out of the delta. From (100, 50), a REBASE,
            // then moves to (300, 50) and (310, 50) give a shift of (200, 0) and a delta of (10,
            // 0).
            const Vec2 shift = e.position - s.position;
            s.rebaseShift += shift;
            start += shift;
        }
        s.position = e.position;
        switch (e.kind) {
            case PointerEvent::Kind::PRESS:
                // With press, release and press in one batch, pressedAt keeps the first press,
                // while releasedAt below takes the last release.
                if (!s.held && !s.down) s.pressedAt = e.position;
                if (!s.held) s.down = true;
                s.held = true;
                break;
            case PointerEvent::Kind::RELEASE:
                // A release with no press held sets no up flag, though its position still counts.
                if (s.held) {
                    s.up = true;
                    s.releasedAt = e.position;
                }
                s.held = false;
                break;
            case PointerEvent::Kind::MOVE:
            case PointerEvent::Kind::REBASE:
                break;
        }
    }
    s.delta = s.position - start;
    // Without a press or release in this batch, the matching position follows the pointer, even
    // during a drag.
    if (!s.down) s.pressedAt = s.position;
    if (!s.up) s.releasedAt = s.position;
}

void Input::SetLatchObserver(LatchObserver observer) { State().observer = std::move(observer); }

void Input::Reset() {
    InputState& s = State();
    // Held so that no source appends while the queues are emptied. The observer stays set.
    std::lock_guard lock(s.queueMutex);
    s.queue.clear();
    s.keyQueue.clear();
    s.held = s.down = s.up = false;
    s.position = {0, 0};
    s.delta = {0, 0};
    s.pressedAt = s.releasedAt = {0, 0};
    s.rebaseShift = {0, 0};
    s.rebaseNext = false;
    s.keyHeld.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.latchedPointer.clear();
    s.latchedKeys.clear();
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && State().down; }
bool Input::GetMouseButton(int button) { return button == 0 && State().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().up; }
Vec3 Input::MousePosition() { return {State().position, 0.0f}; }
Vec3 Input::PressPosition() { return {State().pressedAt, 0.0f}; }
Vec3 Input::ReleasePosition() { return {State().releasedAt, 0.0f}; }
Vec2 Input::PointerDelta() { return State().delta; }
Vec2 Input::RebaseShift() { return State().rebaseShift; }

float Input::GetAxis(std::string_view name) {
    if (name == "Mouse X") return State().delta.x * AXIS_SCALE;
    if (name == "Mouse Y") return State().delta.y * AXIS_SCALE;
    return 0.0f;
}

bool Input::GetKeyDown(Key key) { return State().keyDown[Index(key)]; }
bool Input::GetKey(Key key) { return State().keyHeld[Index(key)]; }
bool Input::GetKeyUp(Key key) { return State().keyUp[Index(key)]; }
const std::vector<KeyEvent>& Input::KeyEvents() { return State().latchedKeys; }
const std::vector<PointerEvent>& Input::PointerEvents() { return State().latchedPointer; }

}  // namespace gp

#include "engine/input/Input.h"

#include <mutex>

namespace gp {
namespace {

struct InputState {
    std::mutex queueMutex;  // sources may run on another thread (signal-free, but be safe)
    std::vector<PointerEvent> queue;
    bool held = false;
    bool down = false;
    bool up = false;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressedAt{0, 0};
    Vec2 releasedAt{0, 0};
    Input::LatchObserver observer;
};

InputState& State() {
    static InputState state;
    return state;
}

}  // namespace

void Input::QueuePointerEvent(const PointerEvent& event) {
    InputState& s = State();
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(event);
}

void Input::Latch() {
    InputState& s = State();
    std::vector<PointerEvent> events;
    {
        std::lock_guard lock(s.queueMutex);
        events.swap(s.queue);
    }
    if (s.observer) s.observer(events);
    s.down = false;
    s.up = false;
    const Vec2 start = s.position;
    for (const PointerEvent& e : events) {
        s.position = e.position;
        switch (e.kind) {
            case PointerEvent::Kind::PRESS:
                if (!s.held && !s.down) s.pressedAt = e.position;
                if (!s.held) s.down = true;
                s.held = true;
                break;
            case PointerEvent::Kind::RELEASE:
                if (s.held) {
                    s.up = true;
                    s.releasedAt = e.position;
                }
                s.held = false;
                break;
            case PointerEvent::Kind::MOVE: break;
        }
    }
    s.delta = s.position - start;
    if (!s.down) s.pressedAt = s.position;
    if (!s.up) s.releasedAt = s.position;
}

void Input::SetLatchObserver(LatchObserver observer) { State().observer = std::move(observer); }

void Input::Reset() {
    InputState& s = State();
    std::lock_guard lock(s.queueMutex);
    s.queue.clear();
    s.held = s.down = s.up = false;
    s.position = {0, 0};
    s.delta = {0, 0};
    s.pressedAt = s.releasedAt = {0, 0};
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && State().down; }
bool Input::GetMouseButton(int button) { return button == 0 && State().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().up; }
Vec3 Input::MousePosition() { return {State().position, 0.0f}; }
Vec3 Input::PressPosition() { return {State().pressedAt, 0.0f}; }
Vec3 Input::ReleasePosition() { return {State().releasedAt, 0.0f}; }
Vec2 Input::PointerDelta() { return State().delta; }

float Input::GetAxis(std::string_view name) {
    if (name == "Mouse X") return State().delta.x * AXIS_SCALE;
    if (name == "Mouse Y") return State().delta.y * AXIS_SCALE;
    return 0.0f;
}

}  // namespace gp

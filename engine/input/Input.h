#pragma once
// The primary pointer (the first mouse button or the first touch) as the game reads it. Sources
// (the platform's event pump, the scripted timeline) queue raw events at any time; the frame loop
// latches them once per frame, so every reader in a frame sees the same state.
//
// Positions are pixels of the drawable surface with the origin at the bottom left. The axes
// "Mouse X" and "Mouse Y" are the pointer's motion in this frame in pixels times AXIS_SCALE, so a
// drag of 10 pixels to the right in one frame reads as 1.0 on "Mouse X".
#include <functional>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace gp {

struct PointerEvent {
    enum class Kind { PRESS, MOVE, RELEASE };
    Kind kind = Kind::MOVE;
    Vec2 position{0, 0};  // pixels, origin bottom left
};

class Input {
public:
    static constexpr float AXIS_SCALE = 0.1f;

    // Sources.
    static void QueuePointerEvent(const PointerEvent& event);

    // Frame loop: applies the queued events to this frame's state.
    static void Latch();
    // Forgets all state and queued events (tests, restarts).
    static void Reset();
    // Called by Latch with the events it applies, in order, before applying them: what reaches
    // the game (a session recording listens). An empty observer removes it.
    using LatchObserver = std::function<void(const std::vector<PointerEvent>& events)>;
    static void SetLatchObserver(LatchObserver observer);

    // Readers. Only button 0 (the primary pointer) exists; other buttons read as never pressed.
    static bool GetMouseButtonDown(int button = 0);  // pressed during this frame
    static bool GetMouseButton(int button = 0);      // held at the end of this frame
    static bool GetMouseButtonUp(int button = 0);    // released during this frame
    static Vec3 MousePosition();                     // (x, y, 0) in pixels
    // Where the press (or the release) of this frame happened, in pixels; the position at the
    // end of the frame when there was none. A frame can hold more than a press: the pointer may
    // move on after it, or have moved before a release.
    static Vec3 PressPosition();
    static Vec3 ReleasePosition();
    // "Mouse X" and "Mouse Y"; any other name reads 0.
    static float GetAxis(std::string_view name);
    // Motion of the pointer in this frame, in pixels.
    static Vec2 PointerDelta();
};

}  // namespace gp

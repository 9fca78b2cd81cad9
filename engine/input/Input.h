#pragma once
// The primary pointer (the first mouse button or the first touch) as the game reads it. Sources
// (the platform's event pump, the scripted timeline) queue raw events at any time; the frame loop
// latches them once per frame, so every reader in a frame sees the same state.
//
// Positions are pixels of the drawable surface with the origin at the bottom left. The axes
// "Mouse X" and "Mouse Y" are the pointer's motion in this frame in pixels times AXIS_SCALE, so a
// drag of 10 pixels to the right in one frame reads as 1.0 on "Mouse X".
//
// The keyboard is queued and latched the same way: a key pressed and released between two
// latches reads as both down and up in that frame. What a frame latched (pointer and key events
// in arrival order) can be read back whole, for a recorder.
//
// A resized window moves the pixel grid under a pointer that did not move: the platform queues a
// REBASE, and the next position after it is taken as where the pointer now is, without motion,
// so a drag that goes on through a resize does not jump.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/Key.h"

namespace gp {

struct PointerEvent {
    // REBASE carries no position: the next event's position counts as no motion.
    enum class Kind { PRESS, MOVE, RELEASE, REBASE };
    Kind kind = Kind::MOVE;
    Vec2 position{0, 0};  // pixels, origin bottom left
};

struct KeyEvent {
    Key key = Key::UNKNOWN;
    bool down = true;                       // pressed (false: released)
    bool repeat = false;                    // the platform's auto-repeat of a held key
    std::uint8_t modifiers = KEY_MOD_NONE;  // KeyModifier bits held at the time
};

class Input {
public:
    static constexpr float AXIS_SCALE = 0.1f;

    // Sources.
    static void QueuePointerEvent(const PointerEvent& event);
    static void QueueKeyEvent(const KeyEvent& event);

    // Frame loop: applies the queued events to this frame's state.
    static void Latch();
    // Forgets all state and queued events (tests, restarts).
    static void Reset();
    // Called by Latch with the events it applies (pointer and keys, each in order), before
    // applying them: what reaches the game (a session recording listens). An empty observer
    // removes it.
    using LatchObserver =
        std::function<void(const std::vector<PointerEvent>& pointer, const std::vector<KeyEvent>& keys)>;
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
    // How far the pixel grid moved under the pointer in this frame (a resize), in pixels: a
    // reader that keeps a position from an earlier frame adds it to stay where it was.
    static Vec2 RebaseShift();

    // Keys: pressed during this frame (auto-repeats do not count), held at its end, released
    // during it. UNKNOWN is never down.
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // This frame's latched events in arrival order (auto-repeats included).
    static const std::vector<KeyEvent>& KeyEvents();
    static const std::vector<PointerEvent>& PointerEvents();
};

}  // namespace gp

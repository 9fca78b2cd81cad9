#pragma once
// Delivers the primary pointer to UI elements, once per frame in the UI_EVENTS stage (after the
// input latch, before any per-frame hook, so a handler counts a tap before other readers see the
// same press). A press goes to the topmost hit-taking graphic under the pointer (the last drawn),
// bubbling from there to the nearest parent with a pointer-down handler; the release goes to the
// object that took the press and, when the element under the pointer then leads to that same
// object's click handler, a click follows. A press also sets the selected object: the pressed
// selectable when it is interactable, else none.
#include <vector>

#include "engine/base/Math.h"

namespace gp {
class GameObject;
}

namespace gp::ui {

class Graphic;

class EventSystem {
public:
    static GameObject* GetCurrentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);
    // The object holding the current press; none between presses.
    static GameObject* GetPressedGameObject();
    // Whether the pointer was over a hit-taking element at the last frame's dispatch.
    static bool IsPointerOverGameObject();
    // Whether the press being held (or made and released in this frame) went to a selectable
    // control (a button): it is the control's, not the scene's.
    static bool IsPressOnControl();

    // Lays the canvases out and returns the topmost hit-taking graphic at a pixel position.
    static Graphic* Raycast(Vec2 pixels);
    static std::vector<Graphic*> RaycastAll(Vec2 pixels);

    // The frame's dispatch (the UI module runs it in UI_EVENTS).
    static void Process();
    // Forgets the press and the selection (engine start).
    static void Reset();
};

}  // namespace gp::ui

#pragma once
// What a pointer handler is told about the press it is handling.
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace gp {
class GameObject;
}

namespace gp::ui {

struct PointerEventData {
    Vec2 position{0, 0};                    // pixels, origin lower left, this frame
    Vec2 pressPosition{0, 0};               // where the press began
    int button = 0;                         // only the primary pointer exists
    Ref<GameObject> pointerCurrentRaycast;  // topmost element under the pointer now
    Ref<GameObject> pointerPress;           // the object that took the press
    Ref<GameObject> rawPointerPress;        // the element hit by the press, handler or not
};

}  // namespace gp::ui

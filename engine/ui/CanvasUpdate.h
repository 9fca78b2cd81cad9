#pragma once
// The layout pass: every root canvas is sized for the screen, then its tree is walked in child
// order, placing each RectTransform in its parent's rectangle, letting layout groups arrange
// their children and selectables refresh their looks. The walk leaves the list of graphics to
// draw, in draw order, which hit tests and the geometry build read. Inactive objects and their
// children, and graphics that are not active and enabled, are left out. An object without a
// RectTransform takes its parent's rectangle, moved by its own Transform.
//
// The list holds plain pointers: use it right after Run, before objects can be destroyed.
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Rect.h"

namespace gp::ui {

class Canvas;
class Graphic;
class UIGeometry;

struct UIElement {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // its root canvas
    Mat4 localToCanvas{1};
    Rect rect;              // in the element's own space
    float scaleFactor = 1;  // screen pixels per canvas unit
};

class CanvasUpdate {
public:
    // Lays out for Canvas::ScreenSize(), or for a target of the given size in pixels.
    static const std::vector<UIElement>& Run();
    static const std::vector<UIElement>& Run(Vec2 screen);
    static const std::vector<UIElement>& Elements();

    // Graphics under a pixel position whose rectangles contain it and that take hits, topmost
    // first.
    static std::vector<Graphic*> RaycastAll(Vec2 pixels);

    // The frame's geometry from the last Run, in draw order.
    static void BuildGeometry(UIGeometry& out);
};

}  // namespace gp::ui

#pragma once
// The root of a UI tree, drawn as a screen-space overlay over the 3D scene. Its rectangle is the
// whole screen in canvas units (screen pixels divided by the scale factor of the CanvasScaler on
// the same object, or 1 without one). Within a canvas, child order is draw order: later siblings
// and deeper children draw over earlier ones. Several root canvases draw by ascending sorting
// order, then in the order they were switched on. A canvas inside another canvas is simply part
// of that canvas's tree.
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace gp::ui {

class CanvasScaler;
class RectTransform;

class Canvas : public Behaviour {
public:
    int GetSortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // From the last layout pass: screen pixels per canvas unit, and the canvas's size in canvas
    // units.
    float GetScaleFactor() const { return m_scaleFactor; }
    Vec2 GetSize() const { return m_size; }
    bool IsRootCanvas() const;
    RectTransform* GetRectTransform() const;

    // The screen the canvases cover, in pixels: the engine's screen (the window's drawable size),
    // or the size set here (tests); a zero size goes back to the screen's. Reset at engine start.
    static Vec2 ScreenSize();
    static void SetScreenSizeOverride(Vec2 pixels);

    // Root canvases that are active and enabled, in draw order.
    static std::vector<Canvas*> RootCanvases();
    // Runs the layout pass now, so rectangles read right after a change are current.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;

    // Layout pass: sizes the canvas for the screen.
    void UpdateScale(Vec2 screen);

private:
    GP_REFLECT_ACCESS(Canvas);

    int m_sortingOrder = 0;
    float m_scaleFactor = 1;
    Vec2 m_size{0, 0};
    unsigned long long m_enableSequence = 0;
};

}  // namespace gp::ui

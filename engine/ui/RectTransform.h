#pragma once
// The rectangle of a UI element, next to its object's Transform. The Transform stays the tree
// (parent, sibling order = draw order) and carries rotation and scale about the pivot; this
// component says where the element sits in its parent's rectangle:
//
//   anchors   two points in the parent's rectangle, (0, 0) its lower left to (1, 1) its upper
//             right; apart, the element stretches with the parent;
//   pivot     the point of the element, in its own normalised coordinates, that the anchored
//             position places and that it rotates and scales about;
//   anchored position   the pivot's offset from the anchor reference point (the anchors'
//             rectangle sampled at the pivot), canvas units;
//   size delta          the element's size minus the anchors' span, canvas units.
//
// The layout pass (every frame, from each root canvas down) computes the rectangle and writes the
// pivot's place into the Transform's local x and y. A Transform moved by anyone else (code, an
// animation) between two passes moves the anchored position by as much, so either may be set.
// Canvas units are reference pixels: the canvas's scaler turns them into screen pixels.
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace gp {
class GameObject;
class Transform;
}  // namespace gp

namespace gp::ui {

class RectTransform final : public Component {
public:
    // A new live object with a RectTransform, as the last child of `parent`.
    static RectTransform* Create(std::string name, Transform* parent);
    // The object's RectTransform, added when it has none.
    static RectTransform* Require(GameObject* go);

    Vec2 GetAnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vec2 v) { m_anchorMin = v; }
    Vec2 GetAnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vec2 v) { m_anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    Vec2 GetPivot() const { return m_pivot; }
    void SetPivot(Vec2 v) { m_pivot = v; }
    Vec2 GetAnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vec2 v) { m_anchoredPosition = v; }
    Vec2 GetSizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vec2 v) { m_sizeDelta = v; }
    // The corners' offsets from their anchors (lower left from anchor min, upper right from
    // anchor max); setting one keeps the other corner where it is.
    Vec2 GetOffsetMin() const;
    void SetOffsetMin(Vec2 v);
    Vec2 GetOffsetMax() const;
    void SetOffsetMax(Vec2 v);

    // Results of the last layout pass (Canvas::ForceUpdateCanvases runs one now).
    // The rectangle in the element's own space (origin at the pivot), canvas units.
    const Rect& GetRect() const { return m_rect; }
    // From the element's own space to its canvas's space (origin at the canvas's lower left).
    const Mat4& GetLocalToCanvas() const { return m_localToCanvas; }
    // Bounding boxes of the transformed rectangle in canvas units and in screen pixels.
    Rect GetCanvasRect() const;
    Rect GetScreenRect() const;
    // Pixels (origin lower left) to the element's own space.
    Vec2 ScreenToLocalPoint(Vec2 pixels) const;
    bool ContainsScreenPoint(Vec2 pixels) const;
    // Screen pixels per canvas unit of the canvas this element was last laid out in; 0 before.
    float GetScaleFactor() const { return m_scaleFactor; }

    // Layout pass: places the element in its parent's rectangle (parent space).
    void LayOut(const Rect& parentRect);
    // Layout pass, root canvases: the element is the whole canvas.
    void SetAsCanvasRoot(const Rect& rect);
    void SetLayoutResult(const Mat4& localToCanvas, float scaleFactor) {
        m_localToCanvas = localToCanvas;
        m_scaleFactor = scaleFactor;
    }

private:
    GP_REFLECT_ACCESS(RectTransform);

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition{0, 0};
    Vec2 m_sizeDelta{100, 100};

    Rect m_rect;
    Mat4 m_localToCanvas{1};
    float m_scaleFactor = 0;
    bool m_laidOut = false;
    Vec2 m_writtenPosition{0, 0};  // what the last pass wrote into the Transform
};

}  // namespace gp::ui

/*
 * Computes a UI element's rectangle from its anchors, pivot, position and size, and converts
 * between its own space, the canvas and the screen. LayOut or SetAsCanvasRoot sets the rectangle,
 * and SetLayoutResult supplies the matrix and scale factor. The queries at the end read those
 * stored results, so they reflect the last pass and not later setter calls.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"

namespace gp::ui {

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Require(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

Vec2 RectTransform::GetOffsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }

// With pivot 0.5, size 100 and position 0, the lower offset is -50. Setting it to -30 gives size
// 80 and position 10, so the upper offset stays at 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - GetOffsetMin();
    m_sizeDelta -= offset;
    m_anchoredPosition += offset * (Vec2(1) - m_pivot);
}

Vec2 RectTransform::GetOffsetMax() const { return m_anchoredPosition + m_sizeDelta * (Vec2(1) - m_pivot); }

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - GetOffsetMax();
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
}

void RectTransform::LayOut(const Rect& parentRect) {
    Transform* t = GetTransform();
    Vec3 local = t->GetLocalPosition();
    // Compares with what the last pass wrote to detect an outside move; before the first pass
    // there is nothing to compare with.
    if (m_laidOut && (local.x != m_writtenPosition.x || local.y != m_writtenPosition.y)) {
        m_anchoredPosition += Vec2(local.x, local.y) - m_writtenPosition;
    }
    const Vec2 anchorMin = parentRect.PointAt(m_anchorMin);
    const Vec2 anchorMax = parentRect.PointAt(m_anchorMax);
    const Vec2 size = anchorMax - anchorMin + m_sizeDelta;
    const Vec2 position = anchorMin + (anchorMax - anchorMin) * m_pivot + m_anchoredPosition;
    // The origin is the pivot: width 200 with pivot 0.25 spans x from -50 to 150.
    m_rect = Rect(-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y);
    local.x = position.x;
    local.y = position.y;
    t->SetLocalPosition(local);
    m_writtenPosition = position;
    m_laidOut = true;
}

void RectTransform::SetAsCanvasRoot(const Rect& rect) {
    m_anchorMin = m_anchorMax = Vec2(0);
    m_anchoredPosition = Vec2(0);
    m_sizeDelta = rect.Size();
    // Finds the pivot that puts the origin where the given rectangle has it: a minimum of -400
    // with width 800 gives 0.5. An empty rectangle falls back to the centre.
    m_pivot = rect.Size().x > 0 && rect.Size().y > 0 ? -rect.Min() / rect.Size() : Vec2(0.5f);
    m_rect = rect;
    // Makes a later LayOut skip the moved-by-others check, since m_writtenPosition is not updated
    // here.
    m_laidOut = false;
}

Rect RectTransform::GetCanvasRect() const {
    Vec2 lo(1e30f), hi(-1e30f);
    const Vec2 corners[4] = {m_rect.Min(),
                             {m_rect.x, m_rect.y + m_rect.height},
                             m_rect.Max(),
                             {m_rect.x + m_rect.width, m_rect.y}};
    for (const Vec2& c : corners) {
        const Vec4 p = m_localToCanvas * Vec4(c, 0, 1);
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return Rect::FromMinMax(lo, hi);
}

Rect RectTransform::GetScreenRect() const {
    const Rect r = GetCanvasRect();
    return Rect(r.x * m_scaleFactor, r.y * m_scaleFactor, r.width * m_scaleFactor, r.height * m_scaleFactor);
}

Vec2 RectTransform::ScreenToLocalPoint(Vec2 pixels) const {
    const float s = m_scaleFactor > 0 ? m_scaleFactor : 1.0f;
    const Vec4 p = glm::inverse(m_localToCanvas) * Vec4(pixels / s, 0, 1);
    return Vec2(p);
}

// Tests in the element's own space, so a rotated element is hit on its true shape and not its
// bounding box. Before the first layout the scale factor is 0 and nothing is hit.
bool RectTransform::ContainsScreenPoint(Vec2 pixels) const {
    return m_scaleFactor > 0 && m_rect.Contains(ScreenToLocalPoint(pixels));
}

}  // namespace gp::ui

GP_REFLECT(gp::ui::RectTransform) {
    using gp::ui::RectTransform;
    t.Field("m_anchorMin", &RectTransform::m_anchorMin);
    t.Field("m_anchorMax", &RectTransform::m_anchorMax);
    t.Field("m_pivot", &RectTransform::m_pivot);
    t.Field("m_anchoredPosition", &RectTransform::m_anchoredPosition);
    t.Field("m_sizeDelta", &RectTransform::m_sizeDelta);
}

/*
 * Keeps a shared list of the enabled canvases and works out which of them are roots and in what
 * order they draw. OnEnable and OnDisable maintain the list, RootCanvases filters and sorts it,
 * and UpdateScale gives a canvas its scale factor and size, which stay as they were until the next
 * call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/RectTransform.h"

namespace gp::ui {
namespace {

std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
unsigned long long s_sequence = 0;
Vec2 s_screenOverride{0, 0};

}  // namespace

void Canvas::OnEnable() {
    // A canvas switched off and on again gets a new number, so it moves behind its equals in
    // sorting order and draws over them.
    m_enableSequence = ++s_sequence;
    Enabled().push_back(this);
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

bool Canvas::IsRootCanvas() const {
    // Starts at the parent so the canvas does not find itself; a disabled canvas higher up does
    // not count.
    for (Transform* t = GetTransform()->GetParent(); t; t = t->GetParent()) {
        for (Canvas* c : t->GetGameObject()->GetComponents<Canvas>()) {
            if (c->IsActiveAndEnabled()) return false;
        }
    }
    return true;
}

RectTransform* Canvas::GetRectTransform() const { return GetComponent<RectTransform>(); }

Vec2 Canvas::ScreenSize() {
    // Both sides must be positive: an override of (800, 0) is ignored.
    if (s_screenOverride.x > 0 && s_screenOverride.y > 0) return s_screenOverride;
    return Vec2(float(Screen::Width()), float(Screen::Height()));
}

void Canvas::SetScreenSizeOverride(Vec2 pixels) { s_screenOverride = pixels; }

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Enabled()) {
        if (c->IsRootCanvas()) roots.push_back(c);
    }
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->m_sortingOrder != b->m_sortingOrder) return a->m_sortingOrder < b->m_sortingOrder;
        return a->m_enableSequence < b->m_enableSequence;
    });
    return roots;
}

void Canvas::ForceUpdateCanvases() { CanvasUpdate::Run(); }

void Canvas::UpdateScale(Vec2 screen) {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    m_scaleFactor = scaler && scaler->IsEnabled() ? scaler->ComputeScaleFactor(screen) : 1.0f;
    m_size = screen / m_scaleFactor;
}

}  // namespace gp::ui

GP_REFLECT(gp::ui::Canvas) {
    using gp::ui::Canvas;
    t.Base<gp::Behaviour>();
    t.Field("m_sortingOrder", &Canvas::m_sortingOrder);
}

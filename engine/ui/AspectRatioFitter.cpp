#include "engine/ui/AspectRatioFitter.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace gp::ui {

void AspectRatioFitter::Fit(RectTransform& rt, const Rect& parentRect) const {
    if (m_aspectMode != AspectMode::FIT_IN_PARENT || !(m_aspectRatio > 0)) return;
    const Vec2 parent = parentRect.Size();
    if (parent.x <= 0 || parent.y <= 0) return;
    Vec2 size = parent;
    if (parent.x / parent.y > m_aspectRatio) {
        size.x = parent.y * m_aspectRatio;
    } else {
        size.y = parent.x / m_aspectRatio;
    }
    // Anchored to the parent's centre, whatever the pivot: the pivot's place then sits as far from
    // the centre as the pivot is from the element's own centre.
    rt.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition((rt.GetPivot() - Vec2(0.5f)) * size);
}

}  // namespace gp::ui

GP_REFLECT_ENUM(gp::ui::AspectRatioFitter::AspectMode,
                {{"NONE", gp::ui::AspectRatioFitter::AspectMode::NONE},
                 {"FIT_IN_PARENT", gp::ui::AspectRatioFitter::AspectMode::FIT_IN_PARENT}});

GP_REFLECT(gp::ui::AspectRatioFitter) {
    using gp::ui::AspectRatioFitter;
    t.Base<gp::Behaviour>();
    t.Field("m_aspectMode", &AspectRatioFitter::m_aspectMode);
    t.Field("m_aspectRatio", &AspectRatioFitter::m_aspectRatio).Range(0, 1000);
}

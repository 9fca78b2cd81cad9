/*
 * Arrange works in two passes over the children. The first collects those that take part, with the
 * size each wants and the height of its slot in the stack; the second, once the total height is
 * known, walks a cursor down from the inner top and writes anchors, size and position. Sizes are
 * read before anything is written, because writing the anchors changes what the size delta means.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace gp::ui {

void VerticalLayoutGroup::Arrange(const Rect& rect) {
    struct Child {
        RectTransform* rt;
        Vec2 size;
        // Height reserved in the stack; it exceeds size.y when spare height is shared out but
        // child heights are not controlled.
        float slot;
    };
    std::vector<Child> children;
    for (Transform* t : GetTransform()->Children()) {
        GameObject* go = t->GetGameObject();
        if (!go->IsActiveSelf()) continue;
        RectTransform* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        const LayoutElement* element = go->GetComponent<LayoutElement>();
        // A disabled element counts as absent, so its ignore flag has no effect either.
        if (element && !element->IsEnabled()) element = nullptr;
        if (element && element->GetIgnoreLayout()) continue;
        // Anchor span plus delta: anchors 0 to 1 in a width of 200 with delta -20 give 180. After
        // one pass the anchors coincide, so the delta alone is the size.
        const Vec2 current = (rt->GetAnchorMax() - rt->GetAnchorMin()) * rect.Size() + rt->GetSizeDelta();
        Vec2 preferred = current;
        // A negative preferred size means unset and leaves the current size.
        if (element && element->GetPreferredWidth() >= 0) preferred.x = element->GetPreferredWidth();
        if (element && element->GetPreferredHeight() >= 0) preferred.y = element->GetPreferredHeight();
        Vec2 size(m_childControlWidth ? preferred.x : current.x,
                  m_childControlHeight ? preferred.y : current.y);
        children.push_back({rt, size, size.y});
    }
    // Also protects the unsigned size() - 1 and the division by the child count below.
    if (children.empty()) return;

    const float innerWidth = rect.width - m_padding.m_left - m_padding.m_right;
    const float innerHeight = rect.height - m_padding.m_top - m_padding.m_bottom;
    float total = m_spacing * float(children.size() - 1);
    for (const Child& c : children) total += c.size.y;
    if (m_childForceExpandHeight && total < innerHeight) {
        // With inner height 100, two children of 20 and spacing 10, the total is 50, so each slot
        // grows by 25 to 45.
        const float extra = (innerHeight - total) / float(children.size());
        for (Child& c : children) {
            c.slot += extra;
            if (m_childControlHeight) c.size.y = c.slot;
        }
        total = innerHeight;
    }

    const float down = 1.0f - VerticalFraction(m_childAlignment);  // 0 top .. 1 bottom
    const float across = HorizontalFraction(m_childAlignment);
    // Negative when the stack is too tall, as nothing shrinks: 140 in 100, centred, starts at -20
    // and spills equally at both ends.
    float cursor = (innerHeight - total) * down;  // from the inner top, downwards
    for (Child& c : children) {
        if (m_childControlWidth && m_childForceExpandWidth) c.size.x = innerWidth;
        const float top = cursor + (c.slot - c.size.y) * down;
        const float left = (innerWidth - c.size.x) * across;
        const Vec2 pivot = c.rt->GetPivot();
        c.rt->SetAnchors(Vec2(0, 1), Vec2(0, 1));
        c.rt->SetSizeDelta(c.size);
        // Measured from the upper left corner to the child's pivot, with y negated because it
        // points up.
        c.rt->SetAnchoredPosition(Vec2(m_padding.m_left + left + c.size.x * pivot.x,
                                       -(m_padding.m_top + top + c.size.y * (1.0f - pivot.y))));
        cursor += c.slot + m_spacing;
    }
}

}  // namespace gp::ui

GP_REFLECT(gp::ui::RectOffset) {
    using gp::ui::RectOffset;
    t.Field("m_left", &RectOffset::m_left);
    t.Field("m_right", &RectOffset::m_right);
    t.Field("m_top", &RectOffset::m_top);
    t.Field("m_bottom", &RectOffset::m_bottom);
}

// The private fields are reachable here through GP_REFLECT_ACCESS in the class.
GP_REFLECT(gp::ui::VerticalLayoutGroup) {
    using gp::ui::VerticalLayoutGroup;
    t.Base<gp::Behaviour>();
    t.Field("m_padding", &VerticalLayoutGroup::m_padding);
    t.Field("m_spacing", &VerticalLayoutGroup::m_spacing);
    t.Field("m_childAlignment", &VerticalLayoutGroup::m_childAlignment);
    t.Field("m_childControlWidth", &VerticalLayoutGroup::m_childControlWidth);
    t.Field("m_childControlHeight", &VerticalLayoutGroup::m_childControlHeight);
    t.Field("m_childForceExpandWidth", &VerticalLayoutGroup::m_childForceExpandWidth);
    t.Field("m_childForceExpandHeight", &VerticalLayoutGroup::m_childForceExpandHeight);
}

#pragma once
// Stacks the active children of its object from top to bottom inside its rectangle less the
// padding, with spacing between them, and places the stack and each child by the child
// alignment. Controlling a child's size sets it to the child's preferred size (its LayoutElement,
// else its current size); force-expand shares the height left over among the children's slots
// (and grows them when their height is controlled) or gives controlled widths the whole inner
// width. The group drives its children's anchors (to its upper left corner), anchored positions
// and sizes in the layout pass; children with a LayoutElement that ignores layout, or without a
// RectTransform, are left alone. The defaults make a list: full-width rows of their own heights
// stacked from the top.
#include "engine/scene/Behaviour.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace gp::ui {

class VerticalLayoutGroup : public Behaviour {
public:
    const RectOffset& GetPadding() const { return m_padding; }
    void SetPadding(const RectOffset& p) { m_padding = p; }
    float GetSpacing() const { return m_spacing; }
    void SetSpacing(float s) { m_spacing = s; }
    TextAnchor GetChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor a) { m_childAlignment = a; }
    void SetChildControlSize(bool width, bool height) {
        m_childControlWidth = width;
        m_childControlHeight = height;
    }
    void SetChildForceExpand(bool width, bool height) {
        m_childForceExpandWidth = width;
        m_childForceExpandHeight = height;
    }

    // Layout pass: arranges the children in the group's own rectangle (its local space).
    void Arrange(const Rect& rect);

private:
    GP_REFLECT_ACCESS(VerticalLayoutGroup);

    RectOffset m_padding;
    float m_spacing = 0;
    TextAnchor m_childAlignment = TextAnchor::UPPER_LEFT;
    bool m_childControlWidth = true;
    bool m_childControlHeight = false;
    bool m_childForceExpandWidth = true;
    bool m_childForceExpandHeight = false;
};

}  // namespace gp::ui

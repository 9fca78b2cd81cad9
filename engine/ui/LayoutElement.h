#pragma once
// What a child tells the layout group about its size: a preferred width and height (negative:
// not set, the child's current size counts) and whether the group leaves it alone.
#include "engine/scene/Behaviour.h"

namespace gp::ui {

class LayoutElement : public Behaviour {
public:
    bool GetIgnoreLayout() const { return m_ignoreLayout; }
    void SetIgnoreLayout(bool on) { m_ignoreLayout = on; }
    float GetPreferredWidth() const { return m_preferredWidth; }
    void SetPreferredWidth(float w) { m_preferredWidth = w; }
    float GetPreferredHeight() const { return m_preferredHeight; }
    void SetPreferredHeight(float h) { m_preferredHeight = h; }

private:
    GP_REFLECT_ACCESS(LayoutElement);

    bool m_ignoreLayout = false;
    float m_preferredWidth = -1;
    float m_preferredHeight = -1;
};

}  // namespace gp::ui

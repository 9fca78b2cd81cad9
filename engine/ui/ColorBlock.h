#pragma once
// The tints a selectable puts on its target graphic for each state, times the multiplier.
#include "engine/base/Math.h"

namespace gp::ui {

struct ColorBlock {
    Color m_normalColor = Color::White();
    Color m_pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color m_disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float m_colorMultiplier = 1;
};

}  // namespace gp::ui

#pragma once
// Padding inside a rectangle, canvas units.
namespace gp::ui {

struct RectOffset {
    float m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
};

}  // namespace gp::ui

#pragma once
// Where content sits inside a rectangle: text in its label, children in a layout group.
namespace gp::ui {

enum class TextAnchor {
    UPPER_LEFT = 0,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT,
};

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
// 0 bottom, 0.5 middle, 1 top.
inline float VerticalFraction(TextAnchor a) { return 1.0f - float(int(a) / 3) * 0.5f; }

}  // namespace gp::ui

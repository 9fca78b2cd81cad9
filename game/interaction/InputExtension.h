#pragma once
// The pointer position in screen widths: (x / width, y / width), so x runs from 0 to 1 and y
// from 0 to height / width. Zero while the screen has no width.
#include "engine/base/Math.h"

class InputExtension {
public:
    static gp::Vec2 unescaledMousePosition();
};

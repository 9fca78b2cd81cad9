#pragma once
#include "engine/base/Math.h"

class InputExtension {
public:
    // The pointer position in screen widths: (x / width, y / width), so x runs from 0 to 1 and y
    // from 0 to height / width. Zero while the screen has no width.
    static gp::Vec2 unescaledMousePosition();
    // Whether the primary pointer's press belongs to the picture (a pour, a shake tap): not while
    // a pop-up is open over it, nor when the press went to one of the screens' controls (the gear,
    // the sound widget, a button), which take it for themselves.
    static bool PressIsForThePicture();
};

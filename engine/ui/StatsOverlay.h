#pragma once
// The --stats counter on screen: the last second's frame rate and milliseconds a frame (split as
// FrameStats splits them) in a small label at the top left, over every canvas. Its text changes
// once a second, so its layout is made again only then.
#include "engine/base/Math.h"

namespace gp::ui {

class UIGeometry;

class StatsOverlay {
public:
    // Adds the counter to the frame's UI geometry when FrameStats is on; `screen` in pixels.
    static void Append(UIGeometry& geometry, Vec2 screen);
    static void Release();
};

}  // namespace gp::ui

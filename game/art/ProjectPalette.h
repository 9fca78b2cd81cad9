#pragma once
// The game's palette: the colour of the table under the paper.
#include "engine/base/Math.h"
#include "game/art/SimplePaletteScriptable.h"

class ProjectPalette : public SimplePaletteScriptable {
public:
    gp::Color tableColour{1.0f, 1.0f, 1.0f, 1.0f};
};

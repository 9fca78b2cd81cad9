#pragma once
// The game's palette manager: palettes are ProjectPalettes with a table colour.
#include <memory>

#include "engine/base/Math.h"
#include "game/art/ProjectPalette.h"
#include "game/art/SimplePaletteManager.h"

class ProjectPaletteManager : public SimplePaletteManager {
public:
    // The palette singleton as the game's manager; made as one when none exists.
    static ProjectPaletteManager* Instance();

    // Null when the palette for that level is not a ProjectPalette.
    std::shared_ptr<ProjectPalette> GetPalette(int index) const;
    // Throws gp::MissingReferenceError when that palette has no table colour (not a
    // ProjectPalette, or an entry that did not load).
    gp::Color GetTableColour(int index) const;
};

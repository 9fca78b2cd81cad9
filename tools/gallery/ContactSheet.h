#pragma once
// All pictures on one sheet: a grid of half-size tiles, each with its name under it.
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace gp::ui {
class Font;
}

struct Tile {
    std::string name;
    gp::Image picture;
};

gp::Image MakeContactSheet(const std::vector<Tile>& tiles, gp::ui::Font& font);

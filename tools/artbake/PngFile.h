#pragma once
// PNG files of the baked art, written smaller than the engine's general writer does: grey and
// alpha when every pixel is grey (masks, outlines), the best row filter of the five, zlib at its
// highest level. Any PNG reader (the engine's too) reads them back as RGBA.
#include <filesystem>
#include <string>

#include "engine/render/Image.h"

namespace artbake {

bool WritePng(const gp::Image& image, const std::filesystem::path& path, std::string* error);

}  // namespace artbake

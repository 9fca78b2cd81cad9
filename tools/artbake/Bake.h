#pragma once
// Everything derived from one picture's SVG source: the three layer masks, the outline, the
// probes and colours (in the manifest) and the materials, in memory, and written to or compared
// with the baked folder.
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "game/art/ArtManifest.h"

namespace artbake {

// Pixels of a mask over the whole paper face (10 x 15 units, so 51.2 pixels a unit).
constexpr int MASK_WIDTH = 512;
constexpr int MASK_HEIGHT = 768;

struct BakedFile {
    std::string path;  // relative to the baked folder
    std::optional<gp::Image> image;
    nlohmann::ordered_json json;  // when not an image (keys in the order written)
};

struct BakedPicture {
    std::string name;
    std::vector<BakedFile> files;
};

// Nullopt, with the reason in *error, when the source breaks a rule: no view box of 2:3, a layer
// group missing or empty, a layer of more than one colour, no table swatch.
std::optional<BakedPicture> BakePicture(const std::filesystem::path& svg, const std::string& name,
                                        std::string* error);

// A UI sprite (assets/ui/<Name>.svg): the whole drawing at one pixel per view box unit, baked to
// <name>.png. Nullopt, with the reason, when it has no view box or one under 1 or over 1024 units.
std::optional<BakedPicture> BakeSprite(const std::filesystem::path& svg, const std::string& name,
                                       std::string* error);

// The program's icon: the whole drawing (a square view box) at each of `sizes` pixels a side,
// baked to <size>x<size>.png. Nullopt, with the reason, when the view box is not square or a size
// lies outside 1 to 1024.
std::optional<BakedPicture> BakeIcon(const std::filesystem::path& svg, const std::vector<int>& sizes,
                                     std::string* error);

bool WritePicture(const BakedPicture& picture, const std::filesystem::path& bakedDir, std::string* error);
// Appends one line per file that is missing or differs from the baked folder's.
void ComparePicture(const BakedPicture& picture, const std::filesystem::path& bakedDir,
                    std::vector<std::string>* differences);

}  // namespace artbake

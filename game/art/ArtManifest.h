#pragma once
// The baked art of one picture, as tools/artbake writes it to assets/art/baked/<Name>.json: for
// each of the three layers (bottom to top) its finished colour, a glitter colour (and a glue
// colour where it needs its own), the mask texture, the material and the coverage probes; the
// outline printed on the paper; a table colour that suits the picture. Level scenes and the
// gallery are made from it.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"

struct ArtManifest {
    static constexpr int LAYER_COUNT = 3;

    struct Layer {
        gp::Color colour;   // finished colour, opaque
        gp::Color glitter;  // for the pot and its grains: the colour, brighter
        // The layer's own wet glue, where the art piece's pale glue would hide its glitter.
        std::optional<gp::Color> glue;
        std::string mask;  // texture path (relative to assets/, no suffix): white, coverage in alpha
        std::string material;
        // Final world (x, z) on the paper face at rest (see PaperFace); a level scene authors
        // them spread out (x times 2, z times 1.333), as the probe registration pulls them in.
        std::vector<gp::Vec2> probes;
    };

    std::string name;
    gp::Color table;
    std::string outline;  // texture path
    std::string outlineMaterial;
    std::array<Layer, LAYER_COUNT> layers;

    // The manifest of `name` under an assets folder.
    static std::filesystem::path PathOf(const std::filesystem::path& assets, const std::string& name);
    // Nullopt, with the reason in *error, when the file is missing or malformed.
    static std::optional<ArtManifest> Load(const std::filesystem::path& file, std::string* error = nullptr);
};

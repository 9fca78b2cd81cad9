#pragma once
// Textures made from code, and the pieces to make more: tiling value noise, normal maps from
// heights. All tile seamlessly; the normal maps are tangent space (x along u, y along v, blue up)
// and flat areas read (0.5, 0.5, 1).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace gp {

class ProceduralTextures {
public:
    static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);

    // Value noise in [0, 1] with `period` lattice cells across [0, 1) each way, so it tiles.
    static float TileNoise(float u, float v, int period, std::uint32_t seed);
    // A unit normal as a normal map's colour.
    static Color EncodeNormal(Vec3 n);
    // Heights in [0, 1], `width * height` of them, row 0 at v = 0. `strength` scales the slopes.
    static Image NormalMapFromHeights(const std::vector<float>& heights, int width, int height,
                                      float strength);

    // White with an alpha that falls smoothly from 1 at the centre to 0 at the rim: the default
    // particle. Does not tile (clamped).
    static std::shared_ptr<Texture> SoftDot(int size = 64);
};

}  // namespace gp

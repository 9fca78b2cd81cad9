#pragma once
// Textures made from code, so that the look of glue and glitter needs no authored files. All
// tile seamlessly; the normal maps are tangent space (x along u, y along v, blue up) and flat
// areas read (0.5, 0.5, 1).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace gp {

class ProceduralTextures {
public:
    static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);

    // Heights in [0, 1], `width * height` of them, row 0 at v = 0. `strength` scales the slopes.
    static Image NormalMapFromHeights(const std::vector<float>& heights, int width, int height,
                                      float strength);

    // Wet glue: broad, soft swells.
    static std::shared_ptr<Texture> GlueNormalMap(int size = 256, std::uint32_t seed = 1);
    // Glitter: small flat facets, each tilted its own way, so each catches the light on its own.
    static std::shared_ptr<Texture> GlitterNormalMap(int size = 256, int facetPixels = 4,
                                                     std::uint32_t seed = 2);
    // Glitter as it lies on a finished picture: irregular flat flakes about `flakePixels` across
    // (a jittered-grid Voronoi pattern, so no grid shows), each tilted its own way up to
    // `maxTiltDegrees`, over width x height pixels that tile. Filtered linearly without mipmaps:
    // flakes keep their edges and each catches the light alone, at any distance.
    static std::shared_ptr<Texture> GlitterFlakeMap(int width = 384, int height = 576, float flakePixels = 7,
                                                    float maxTiltDegrees = 32, std::uint32_t seed = 2);
    // White with an alpha that falls smoothly from 1 at the centre to 0 at the rim: the default
    // particle. Does not tile (clamped).
    static std::shared_ptr<Texture> SoftDot(int size = 64);
};

}  // namespace gp

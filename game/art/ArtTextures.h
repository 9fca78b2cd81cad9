#pragma once
// The looks of the art piece's layers, made in code so that they need no authored files: the
// normal map of wet glue and those of glitter. The first two are registered with the engine's
// render assets under GLUE_NORMAL and GLITTER_NORMAL, the paths that the layer materials, the
// level scenes and the art bake name (the art piece's `glueNormal` and `m_glitterNormal`). Each
// tiles; tangent space as the engine's (gp::ProceduralTextures).
#include <cstdint>
#include <memory>

#include "engine/render/Texture.h"

class ArtTextures {
public:
    static constexpr const char* GLUE_NORMAL = "Builtin/GlueNormal";        // GlueNormalMap()
    static constexpr const char* GLITTER_NORMAL = "Builtin/GlitterNormal";  // GlitterFlakeMap()

    // Wet glue: broad, soft swells.
    static std::shared_ptr<gp::Texture> GlueNormalMap(int size = 256, std::uint32_t seed = 1);
    // Glitter: small flat facets, each tilted its own way, so each catches the light on its own.
    static std::shared_ptr<gp::Texture> GlitterNormalMap(int size = 256, int facetPixels = 4,
                                                         std::uint32_t seed = 2);
    // Glitter as it lies on a finished picture: irregular flat flakes about `flakePixels` across
    // (a jittered-grid Voronoi pattern, so no grid shows), each tilted its own way up to
    // `maxTiltDegrees`, over width x height pixels that tile. Filtered linearly without mipmaps:
    // flakes keep their edges and each catches the light alone, at any distance.
    static std::shared_ptr<gp::Texture> GlitterFlakeMap(int width = 384, int height = 576,
                                                        float flakePixels = 7, float maxTiltDegrees = 32,
                                                        std::uint32_t seed = 2);
};

/*
 * Computes the normal maps of glue and glitter pixel by pixel from seeded noise and random
 * numbers, so the same arguments give the same picture. Glue is built as a height field and then
 * turned into normals; glitter picks one random normal per facet or flake and paints it over that
 * flake's pixels. Two of the makers are registered with the render assets during static
 * initialisation, and run with their default arguments when called from there.
 */
#include "game/art/ArtTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Random.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderAssets.h"

using gp::ProceduralTextures;

namespace {

// Made when a material or an art piece first asks for them, as the engine's own are.
const bool s_registered = [] {
    // This lambda exists for its side effect: initialising the constant is what gets the two
    // registrations run, with no call from elsewhere.
    gp::RenderAssets::AddMadeTexture(ArtTextures::GLUE_NORMAL, [] { return ArtTextures::GlueNormalMap(); });
    gp::RenderAssets::AddMadeTexture(ArtTextures::GLITTER_NORMAL,
                                     [] { return ArtTextures::GlitterFlakeMap(); });
    return true;
}();

}  // namespace

// The slope factor grows with the size, 30.72 at 256 pixels. Doubling the size halves the height
// step between neighbouring texels and doubles the factor, so the swells look equally steep at any
// resolution.
std::shared_ptr<gp::Texture> ArtTextures::GlueNormalMap(int size, std::uint32_t seed) {
    std::vector<float> heights(std::size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by size, not size - 1, leaves the last column at 255/256 for 256 pixels, so
            // the next tile's first column follows it without a doubled one.
            const float u = float(x) / float(size), v = float(y) / float(size);
            // The weights add up to 1, so the sum stays within the range of a single noise, with
            // the broadest swells dominating. Each term has its own seed so that the three do not
            // share a pattern.
            heights[std::size_t(y) * size + x] = 0.6f * ProceduralTextures::TileNoise(u, v, 4, seed) +
                                                 0.3f * ProceduralTextures::TileNoise(u, v, 8, seed + 1) +
                                                 0.1f * ProceduralTextures::TileNoise(u, v, 16, seed + 2);
        }
    }
    // Slopes in height per texel are tiny at this scale; the factor gives gentle swells.
    auto t = std::make_shared<gp::Texture>(
        ProceduralTextures::NormalMapFromHeights(heights, size, size, float(size) * 0.12f), "glue normal");
    return t;
}

std::shared_ptr<gp::Texture> ArtTextures::GlitterNormalMap(int size, int facetPixels, std::uint32_t seed) {
    // Both divisions below need a facet of at least one pixel.
    facetPixels = std::max(1, facetPixels);
    gp::Image image(size, size);
    gp::Rng rng(seed);
    // Rounded up so that leftover pixels get a facet too: 10 pixels with facets of 4 make 3 cells,
    // the last one 2 pixels wide. Rounding down would index past the row.
    const int cells = (size + facetPixels - 1) / facetPixels;
    std::vector<gp::Vec3> facets(std::size_t(cells) * cells);
    for (gp::Vec3& n : facets) {
        // Tilted up to about 50 degrees from the surface normal.
        gp::Vec3 r = rng.InsideUnitSphere();
        // The fixed z of 1 makes every facet face outwards, and the sideways part is at most 1.2
        // long, which gives the limit of atan(1.2), about 50 degrees.
        n = glm::normalize(gp::Vec3(r.x * 1.2f, r.y * 1.2f, 1.0f));
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.SetPixel(x, size - 1 - y,
                           ProceduralTextures::EncodeNormal(
                               facets[std::size_t(y / facetPixels) * cells + x / facetPixels]));
    auto t = std::make_shared<gp::Texture>(std::move(image), "glitter normal");
    // Facets must stay crisp; blending neighbours would smooth the sparkle away.
    t->SetFilter(gp::Texture::Filter::NEAREST);
    return t;
}

std::shared_ptr<gp::Texture> ArtTextures::GlitterFlakeMap(int width, int height, float flakePixels,
                                                          float maxTiltDegrees, std::uint32_t seed) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Whole cells across each side, so the pattern wraps without a seam.
    const int cellsX = std::max(1, int(std::lround(float(width) / std::max(1.0f, flakePixels))));
    const int cellsY = std::max(1, int(std::lround(float(height) / std::max(1.0f, flakePixels))));
    // With the defaults, 384 / 7 rounds to 55 cells and 576 / 7 to 82, so a cell measures about
    // 6.98 by 7.02 pixels, not exactly 7.
    const float cellW = float(width) / float(cellsX), cellH = float(height) / float(cellsY);
    gp::Rng rng(seed);
    std::vector<gp::Vec2> sites(std::size_t(cellsX) * cellsY);
    std::vector<gp::Vec3> normals(sites.size());
    // The upper limit of 80 degrees keeps the normal's z above zero, so no flake lies edge-on or
    // faces backwards.
    const float maxTilt = glm::radians(std::clamp(maxTiltDegrees, 0.0f, 80.0f));
    for (std::size_t i = 0; i < sites.size(); ++i) {
        // Sites keep a tenth of a cell away from its borders, so two neighbours never coincide.
        // The order of the draws, site, tilt, turn, is part of the pattern: changing it changes
        // the picture for a given seed.
        sites[i] = {rng.Range(0.1f, 0.9f), rng.Range(0.1f, 0.9f)};
        // Even over the cap of directions within the tilt, so few flakes lie flat.
        const float cosTilt = 1.0f - rng.Value01() * (1.0f - std::cos(maxTilt));
        // Sine and cosine of the tilt give a normal of unit length without normalising. The max
        // keeps a rounding error from putting a negative number under the root.
        const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
        const float turn = rng.Range(0.0f, 6.2831853f);
        normals[i] = {sinTilt * std::cos(turn), sinTilt * std::sin(turn), cosTilt};
    }
    gp::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float cx = (float(x) + 0.5f) / cellW, cy = (float(y) + 0.5f) / cellH;
            const int ix = int(std::floor(cx)), iy = int(std::floor(cy));
            float best = 1e9f;
            std::size_t owner = 0;
            // The nearest site may belong to a neighbouring cell, so the eight cells around are
            // searched as well.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int gx = ix + dx, gy = iy + dy;
                    // The remainder of a negative number is negative in C++, hence the added cell
                    // count: with 55 columns, column -1 becomes 54 and column 55 becomes 0.
                    const std::size_t cell = std::size_t(((gy % cellsY) + cellsY) % cellsY) * cellsX +
                                             std::size_t(((gx % cellsX) + cellsX) % cellsX);
                    // Uses the unwrapped cell position, so a flake across the edge is measured
                    // where its repeat lies; the wrapped one would be almost a whole texture away
                    // and leave a seam.
                    const gp::Vec2 d = gp::Vec2(float(gx), float(gy)) + sites[cell] - gp::Vec2(cx, cy);
                    // Converted back to pixels because cells are not quite square; the squared
                    // distance is enough for comparing.
                    const float d2 = d.x * d.x * cellW * cellW + d.y * d.y * cellH * cellH;
                    if (d2 < best) {
                        best = d2;
                        owner = cell;
                    }
                }
            }
            image.SetPixel(x, height - 1 - y, ProceduralTextures::EncodeNormal(normals[owner]));
        }
    }
    auto t = std::make_shared<gp::Texture>(std::move(image), "glitter flakes");
    t->SetFilter(gp::Texture::Filter::LINEAR);
    return t;
}

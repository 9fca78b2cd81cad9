/*
 * Computes images pixel by pixel in memory and wraps most of them as textures. Glue starts as
 * layered noise heights, which NormalMapFromHeights turns into slopes; the two glitter maps skip
 * heights and give whole facets or flakes one random normal each. Normals pass through
 * EncodeNormal to become colours. Random values come from the seed alone, so equal arguments give
 * equal images. Normal maps are written bottom row first, so that v grows upwards.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace gp {
namespace {

// Holds no state: the same coordinates and seed give the same value, which lets neighbouring cells
// agree on the corners they share. Unsigned overflow is part of the mixing.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float Lattice(int x, int y, int period, std::uint32_t seed) {
    // In C++ the remainder of a negative number is negative, hence the second step: with period 4,
    // -1 becomes 3 and 4 becomes 0. The period must be above zero.
    const auto wrap = [period](int v) { return std::uint32_t(((v % period) + period) % period); };
    // Keeps 24 bits, as many as a float holds exactly; the result runs from 0 to 1, both included.
    return float(Hash(wrap(x), wrap(y), seed) & 0xFFFFFF) / float(0xFFFFFF);
}

// Value noise with `period` lattice cells across [0, 1), so it tiles.
float TileNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Eases the blend so its slope is zero at each lattice line; a straight blend would show
    // creases there once turned into normals. For example 0.25 becomes about 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Moves each component from [-1, 1] to [0, 1], so a normal straight up, (0, 0, 1), is stored as
// (0.5, 0.5, 1). The vector must not be zero, as it is normalised first.
Color EncodeNormal(Vec3 n) {
    n = glm::normalize(n);
    return {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1.0f};
}

}  // namespace

std::shared_ptr<Texture> ProceduralTextures::Checker(int size, int cells, Color a, Color b) {
    Image image(size, size);
    // Whole pixels only, so the count can differ from `cells`: size 10 with 4 cells gives squares
    // of 2 pixels, five to a side. The limits avoid dividing by zero and keep a square at least
    // one pixel wide.
    const int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    auto t = std::make_shared<Texture>(std::move(image), "checker");
    t->SetFilter(Texture::Filter::NEAREST);
    return t;
}

Image ProceduralTextures::NormalMapFromHeights(const std::vector<float>& heights, int width,
                                               int height, float strength) {
    Image image(width, height);
    auto at = [&](int x, int y) {
        // Adding the width once is enough, as callers step at most one texel outside.
        x = (x + width) % width;
        y = (y + height) % height;
        return heights[std::size_t(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Central differences, wrapping at the edges; slopes per texel times strength.
            const float du = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
            const float dv = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;
            // Ground that rises along x tips the normal back towards -x, hence the minus signs.
            // Heights of 0.4 and 0.6 on either side at strength 10 give du = 1, a tilt of 45
            // degrees. The row is flipped because height row 0 is v = 0, the last image row.
            image.SetPixel(x, height - 1 - y, EncodeNormal({-du, -dv, 1.0f}));
        }
    }
    return image;
}

// Passes a strength that grows with the size: at twice the resolution the slope per texel halves,
// and the larger factor makes up for it, so the swells look alike at any size.
std::shared_ptr<Texture> ProceduralTextures::GlueNormalMap(int size, std::uint32_t seed) {
    std::vector<float> heights(std::size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / float(size), v = float(y) / float(size);
            // The weights add up to 1, which keeps heights in [0, 1]. Each finer layer has its own
            // seed so the layers do not repeat one another.
            heights[std::size_t(y) * size + x] = 0.6f * TileNoise(u, v, 4, seed) +
                                                  0.3f * TileNoise(u, v, 8, seed + 1) +
                                                  0.1f * TileNoise(u, v, 16, seed + 2);
        }
    }
    // Slopes in height per texel are tiny at this scale; the factor gives gentle swells.
    auto t = std::make_shared<Texture>(NormalMapFromHeights(heights, size, size, float(size) * 0.12f),
                                       "glue normal");
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::GlitterNormalMap(int size, int facetPixels,
                                                              std::uint32_t seed) {
    facetPixels = std::max(1, facetPixels);
    Image image(size, size);
    Rng rng(seed);
    // Rounds up so that a partial facet at the edge has an entry too: size 10 with facets of 4
    // needs 3, the last one 2 pixels wide. Rounding down would read past the end of the list.
    const int cells = (size + facetPixels - 1) / facetPixels;
    std::vector<Vec3> facets(std::size_t(cells) * cells);
    for (Vec3& n : facets) {
        // Tilted up to about 50 degrees from the surface normal.
        Vec3 r = rng.InsideUnitSphere();
        n = glm::normalize(Vec3(r.x * 1.2f, r.y * 1.2f, 1.0f));
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.SetPixel(x, size - 1 - y,
                           EncodeNormal(facets[std::size_t(y / facetPixels) * cells + x / facetPixels]));
    auto t = std::make_shared<Texture>(std::move(image), "glitter normal");
    // Facets must stay crisp; blending neighbours would smooth the sparkle away.
    t->SetFilter(Texture::Filter::NEAREST);
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::GlitterFlakeMap(int width, int height, float flakePixels,
                                                             float maxTiltDegrees, std::uint32_t seed) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Whole cells across each side, so the pattern wraps without a seam.
    const int cellsX = std::max(1, int(std::lround(float(width) / std::max(1.0f, flakePixels))));
    const int cellsY = std::max(1, int(std::lround(float(height) / std::max(1.0f, flakePixels))));
    // The cells are stretched to fit: 384 pixels at 7 per flake round to 55 cells of about 6.98
    // pixels.
    const float cellW = float(width) / float(cellsX), cellH = float(height) / float(cellsY);
    Rng rng(seed);
    std::vector<Vec2> sites(std::size_t(cellsX) * cellsY);
    std::vector<Vec3> normals(sites.size());
    // Held to 80 degrees so that every flake still faces outwards.
    const float maxTilt = glm::radians(std::clamp(maxTiltDegrees, 0.0f, 80.0f));
    for (std::size_t i = 0; i < sites.size(); ++i) {
        // Kept off the cell borders, so sites in adjoining cells stay at least 0.2 of a cell apart
        // and no two flakes share a centre.
        sites[i] = {rng.Range(0.1f, 0.9f), rng.Range(0.1f, 0.9f)};
        // Even over the cap of directions within the tilt, so few flakes lie flat.
        const float cosTilt = 1.0f - rng.Value01() * (1.0f - std::cos(maxTilt));
        const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
        const float turn = rng.Range(0.0f, 6.2831853f);
        normals[i] = {sinTilt * std::cos(turn), sinTilt * std::sin(turn), cosTilt};
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float cx = (float(x) + 0.5f) / cellW, cy = (float(y) + 0.5f) / cellH;
            const int ix = int(std::floor(cx)), iy = int(std::floor(cy));
            float best = 1e9f;
            std::size_t owner = 0;
            // Each pixel belongs to the nearest site among its own cell and the eight around it;
            // the borders between sites become the flake edges.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int gx = ix + dx, gy = iy + dy;
                    // Only the lookup wraps, while the position below keeps the unwrapped gx and
                    // gy. With 55 cells, column -1 borrows the site of column 54 but places it
                    // left of the edge, so a flake cut by one side carries on at the other.
                    const std::size_t cell = std::size_t(((gy % cellsY) + cellsY) % cellsY) * cellsX +
                                             std::size_t(((gx % cellsX) + cellsX) % cellsX);
                    const Vec2 d = Vec2(float(gx), float(gy)) + sites[cell] - Vec2(cx, cy);
                    // Measured in pixels, since cells need not be square.
                    const float d2 = d.x * d.x * cellW * cellW + d.y * d.y * cellH * cellH;
                    if (d2 < best) {
                        best = d2;
                        owner = cell;
                    }
                }
            }
            image.SetPixel(x, height - 1 - y, EncodeNormal(normals[owner]));
        }
    }
    auto t = std::make_shared<Texture>(std::move(image), "glitter flakes");
    t->SetFilter(Texture::Filter::LINEAR);
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::SoftDot(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size) * 2 - 1;
            const float v = (float(y) + 0.5f) / float(size) * 2 - 1;
            // Reaches 0 on the circle that touches the sides, and the limit keeps the corners
            // there. Squaring it below makes the fade level off at the rim, so no edge shows:
            // halfway out, f is 0.75 and alpha about 0.56.
            const float f = std::max(0.0f, 1.0f - (u * u + v * v));
            image.SetPixel(x, y, {1, 1, 1, f * f});
        }
    }
    auto t = std::make_shared<Texture>(std::move(image), "soft dot");
    t->SetWrap(Texture::Wrap::CLAMP);
    return t;
}

}  // namespace gp

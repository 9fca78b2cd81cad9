/*
 * Computes pixels and noise values on the CPU. Checker and SoftDot fill an Image, move it into a
 * Texture and then set its filter or wrap mode. NormalMapFromHeights returns the bare Image, each
 * pixel coloured by EncodeNormal. TileNoise blends hashed lattice values and depends on nothing
 * but its arguments, so equal inputs give equal noise.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace gp {
namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Wraps negative coordinates too: with period 4, -1 becomes 3 and 4 becomes 0, so opposite edges
// share values. `period` must not be 0.
float Lattice(int x, int y, int period, std::uint32_t seed) {
    const auto wrap = [period](int v) { return std::uint32_t(((v % period) + period) % period); };
    // A float holds 24-bit integers exactly, so the result reaches 1 but never passes it.
    return float(Hash(wrap(x), wrap(y), seed) & 0xFFFFFF) / float(0xFFFFFF);
}

}  // namespace

float ProceduralTextures::TileNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // The smoothed fraction has zero slope at 0 and 1, which hides creases where cells meet.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

Color ProceduralTextures::EncodeNormal(Vec3 n) {
    n = glm::normalize(n);
    return {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1.0f};
}

std::shared_ptr<Texture> ProceduralTextures::Checker(int size, int cells, Color a, Color b) {
    Image image(size, size);
    // The inner max prevents division by zero, the outer one a zero cell size when `cells` exceeds
    // `size`.
    const int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    auto t = std::make_shared<Texture>(std::move(image), "checker");
    t->SetFilter(Texture::Filter::NEAREST);
    return t;
}

Image ProceduralTextures::NormalMapFromHeights(const std::vector<float>& heights, int width, int height,
                                               float strength) {
    Image image(width, height);
    auto at = [&](int x, int y) {
        // Adding the width once is enough, since callers step at most one texel outside.
        x = (x + width) % width;
        y = (y + height) % height;
        return heights[std::size_t(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Central differences, wrapping at the edges; slopes per texel times strength.
            const float du = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
            const float dv = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;
            // Height row 0 goes to the last image row: with height 4, y = 0 lands in row 3.
            image.SetPixel(x, height - 1 - y, EncodeNormal({-du, -dv, 1.0f}));
        }
    }
    return image;
}

std::shared_ptr<Texture> ProceduralTextures::SoftDot(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size) * 2 - 1;
            const float v = (float(y) + 0.5f) / float(size) * 2 - 1;
            // Corners lie beyond radius 1 and clamp to 0; at radius 0.5, f is 0.75 and alpha
            // 0.5625.
            const float f = std::max(0.0f, 1.0f - (u * u + v * v));
            image.SetPixel(x, y, {1, 1, 1, f * f});
        }
    }
    auto t = std::make_shared<Texture>(std::move(image), "soft dot");
    t->SetWrap(Texture::Wrap::CLAMP);
    return t;
}

}  // namespace gp

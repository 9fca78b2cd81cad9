#pragma once
// An RGBA8 picture in memory, rows from the top (the order of image files). Textures are made from
// it, frames are read back into it, and screenshots are written from it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace gp {

struct Image {
    // The largest width or height LoadPng decodes: 4096 x 4096 is 64 MB of pixels, and five times
    // the longest side of the game's own pictures (768). A larger one is refused from its header,
    // before anything is decoded (a file of 1 MB can claim gigabytes).
    static constexpr int MAX_SIDE = 4096;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, row 0 at the top

    Image() = default;
    Image(int w, int h, Color fill = Color::Clear());

    bool Empty() const { return width <= 0 || height <= 0; }
    Color GetPixel(int x, int y) const;  // y from the top
    void SetPixel(int x, int y, Color c);
    // Mean colour of the rectangle [x0, x1) x [y0, y1), clipped to the image (y from the top).
    Color MeanColor(int x0, int y0, int x1, int y1) const;
    // Half the width and height, each pixel the rounded mean of a 2 x 2 block (an odd last row or
    // column is left out).
    Image Halved() const;

    bool SavePng(const std::filesystem::path& path, std::string* error = nullptr) const;
    // Nullopt, with the reason in *error, when the file cannot be read (at most 64 MiB), is not a
    // picture stb decodes, is larger than MAX_SIDE a side, or does not fit in memory.
    static std::optional<Image> LoadPng(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace gp

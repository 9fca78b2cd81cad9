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

    bool SavePng(const std::filesystem::path& path, std::string* error = nullptr) const;
    static std::optional<Image> LoadPng(const std::filesystem::path& path,
                                        std::string* error = nullptr);
};

}  // namespace gp

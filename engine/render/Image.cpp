/*
 * Keeps pictures as tightly packed RGBA bytes, converts them to and from float colours, and moves
 * them to and from PNG files. Saving encodes the whole file in memory before it touches the disk.
 * Loading goes from a bounded read through a header check to the decode, so that an oversized
 * picture is turned down before its pixels are allocated. Both report failure through the return
 * value and, where given, the error string.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "engine/base/Files.h"

namespace gp {
namespace {

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Image::Image(int w, int h, Color fill) : width(w), height(h), pixels(std::size_t(w) * h * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(x, y, fill);
}

// The caller keeps x and y inside the image; the index is not checked. The same holds for
// SetPixel.
Color Image::GetPixel(int x, int y) const {
    const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, Color c) {
    std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Image::MeanColor(int x0, int y0, int x1, int y1) const {
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    double sum[4] = {0, 0, 0, 0};
    // Each side is held at 0 before multiplying: a rectangle reversed on both axes would otherwise
    // give a positive count from two negative sides.
    const long long n = (long long)std::max(0, x1 - x0) * std::max(0, y1 - y0);
    if (n == 0) return Color::Clear();
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* p = &pixels[(std::size_t(y) * width + x0) * 4];
        for (int x = x0; x < x1; ++x, p += 4)
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
    }
    // Alpha is averaged like the colours and does not weight them, so fully transparent pixels
    // still pull the mean towards their own colour.
    auto mean = [&](int c) { return float(sum[c] / (255.0 * double(n))); };
    return {mean(0), mean(1), mean(2), mean(3)};
}

Image Image::Halved() const {
    // A 5 x 3 image becomes 2 x 1, and one that is a single pixel wide or high becomes empty.
    Image out(width / 2, height / 2);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx)
                        sum += pixels[(std::size_t(2 * y + dy) * width + 2 * x + dx) * 4 + c];
                }
                // Adding 2 rounds to the nearest value, halves upwards: a sum of 6 gives 2, not 1.
                // The largest sum, 1020, gives 255, so the result fits the byte.
                out.pixels[(std::size_t(y) * out.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

bool Image::SavePng(const std::filesystem::path& path, std::string* error) const {
    if (Empty()) {
        if (error) *error = "the image is empty";
        return false;
    }
    if (path.has_parent_path()) {
        std::error_code ec;
        // The error code is there to keep this from throwing and is not read; the write at the end
        // decides whether saving worked.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // stb's own file writer ignores write errors; a full disk would leave a cut PNG behind.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4)) {
        if (error) *error = "cannot encode the PNG for " + path.string();
        return false;
    }
    return Files::WriteReplacing(path, png, error);
}

std::optional<Image> Image::LoadPng(const std::filesystem::path& path, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    // stb keeps its last reason in one global and leaves it as it was on some failures (an
    // allocation in its inflater, say): null before any, else an earlier call's, which would
    // mislead (the format probes before a PNG set JPEG's "no SOI").
    const char* before = stbi_failure_reason();
    const auto decoderReason = [&] {
        const char* reason = stbi_failure_reason();
        return std::string(reason && reason != before ? reason
                                                      : "the decoder gave no reason (out of memory?)");
    };
    std::string bytes;
    std::string why;
    if (!Files::ReadBounded(path, Files::MAX_ASSET_FILE_BYTES, &bytes, &why)) return fail(why);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The bound on the read keeps the size within an int, which is what stb takes.
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header's size, before anything is decoded: a small file can claim gigabytes of pixels.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels))
        return fail("cannot read " + path.string() + ": " + decoderReason());
    // decoderReason holds this variable by reference, so the new mark stops a failed decode from
    // reporting a reason left by the header probe.
    before = stbi_failure_reason();
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
        return fail(path.string() + " is " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels; an image may have at most " + std::to_string(MAX_SIDE) + " a side");
    }
    // The final 4 asks for RGBA whatever the file holds, which the copy below depends on; channels
    // receives the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!decoded) return fail("cannot read " + path.string() + ": " + decoderReason());
    Image image;
    // The decoded block belongs to stb and has no owner that frees it, so a failed copy must
    // release it here before returning.
    try {
        image.pixels.assign(decoded, decoded + std::size_t(w) * h * 4);
    } catch (const std::bad_alloc&) {
        stbi_image_free(decoded);
        return fail("cannot read " + path.string() + ": out of memory");
    }
    stbi_image_free(decoded);
    image.width = w;
    image.height = h;
    return image;
}

}  // namespace gp

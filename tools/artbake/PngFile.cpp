/*
 * Encodes an RGBA image as an 8-bit PNG in memory, then writes it to disk in one piece. The pixels
 * pass through four buffers in order: plain rows of two or four channels, filtered rows that each
 * start with their filter's number, the zlib stream, and the finished file of signature and
 * chunks. A failed compression or write returns false with a message, and the output is not opened
 * until compression has succeeded.
 */
#include "tools/artbake/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace artbake {

namespace {

// Big-endian, as PNG stores its numbers: 0x01020304 goes out as 01 02 03 04.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

// The length counts the data alone but the CRC covers type and data, so `start` is taken after the
// length is written. For IEND, which has no data, the CRC runs over the four type bytes.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Ties go to a, then b, then c, and a decoder must break them the same way. With a = 100, b = 110,
// c = 104, p is 106, the distances are 6, 4 and 2, and c is chosen.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

}  // namespace

bool WritePng(const gp::Image& image, const std::filesystem::path& path, std::string* error) {
    const int w = image.width, h = image.height;
    bool grey = true;
    // Stops at the first coloured pixel. Fully transparent pixels count too, so a hidden colour
    // keeps all four channels.
    for (std::size_t i = 0; grey && i < image.pixels.size(); i += 4)
        grey = image.pixels[i] == image.pixels[i + 1] && image.pixels[i] == image.pixels[i + 2];
    const int channels = grey ? 2 : 4;
    const std::size_t stride = std::size_t(w) * channels;

    std::vector<std::uint8_t> rows(std::size_t(h) * stride);
    for (std::size_t p = 0; p < std::size_t(w) * h; ++p) {
        const std::uint8_t* src = &image.pixels[p * 4];
        std::uint8_t* dst = &rows[p * channels];
        if (grey) {
            dst[0] = src[0];
            dst[1] = src[3];
        } else {
            std::copy_n(src, 4, dst);
        }
    }
    // Each row with the filter whose output sums smallest (as signed bytes), the usual choice.
    std::vector<std::uint8_t> filtered;
    filtered.reserve(std::size_t(h) * (stride + 1));
    std::vector<std::uint8_t> candidate(stride), best(stride);
    const std::vector<std::uint8_t> zero(stride, 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &rows[std::size_t(y) * stride];
        const std::uint8_t* up = y > 0 ? &rows[std::size_t(y - 1) * stride] : zero.data();
        // -1 means no filter tried yet, since a real sum is never negative. The strict comparison
        // below lets the lowest filter number win a tie.
        long bestSum = -1;
        int bestFilter = 0;
        for (int filter = 0; filter < 5; ++filter) {
            long sum = 0;
            for (std::size_t x = 0; x < stride; ++x) {
                // The left neighbour is one whole pixel back, not one byte, and reads as 0 before
                // the row's start.
                const int a = x >= std::size_t(channels) ? row[x - channels] : 0;
                const int b = up[x];
                const int c = x >= std::size_t(channels) ? up[x - channels] : 0;
                int predicted = 0;
                switch (filter) {
                    case 1:
                        predicted = a;
                        break;
                    case 2:
                        predicted = b;
                        break;
                    case 3:
                        predicted = (a + b) / 2;
                        break;
                    case 4:
                        predicted = Paeth(a, b, c);
                        break;
                    default:
                        break;
                }
                // The difference wraps modulo 256, which a decoder undoes by adding: 3 - 5 is
                // stored as 254 and costs 2, since it reads as -2.
                candidate[x] = std::uint8_t(row[x] - predicted);
                sum += std::abs(int(std::int8_t(candidate[x])));
            }
            if (bestSum < 0 || sum < bestSum) {
                bestSum = sum;
                bestFilter = filter;
                // Keeps the winner without copying; the next filter overwrites all of the buffer
                // handed back.
                best.swap(candidate);
            }
        }
        filtered.push_back(std::uint8_t(bestFilter));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }
    // An upper bound to allocate by; compress2 replaces it with the real size, to which the buffer
    // is then cut.
    uLongf packedSize = compressBound(uLong(filtered.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), uLong(filtered.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
        *error = "cannot compress " + path.string();
        return false;
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, std::uint32_t(w));
    Put32(header, std::uint32_t(h));
    header.insert(header.end(),
                  {8, std::uint8_t(grey ? 4 : 6), 0, 0, 0});  // 8 bits, colour type, no interlace
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace artbake

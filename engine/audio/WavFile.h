#pragma once
// Our RIFF/WAVE reader and writer. Reads uncompressed PCM, 8 or 16 bits, mono or stereo, at any
// rate (the extensible header is accepted when its sub-format is PCM, as OpenAL Soft's wave-file
// output writes it); anything else, and any file cut short, is an AudioError naming the problem.
// Samples come out as interleaved signed 16-bit; 8-bit data is widened.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace gp {

struct WavData {
    int channels = 0;
    int frequency = 0;                  // sample frames per second
    int bitsPerSample = 0;              // as stored in the file (8 or 16)
    std::vector<std::int16_t> samples;  // interleaved
};

class WavFile {
public:
    // `name` only labels error messages.
    static WavData Parse(std::span<const std::uint8_t> bytes, const std::string& name = "wav");
    static WavData Read(const std::filesystem::path& path);

    // 16-bit PCM.
    static std::vector<std::uint8_t> Encode(std::span<const std::int16_t> samples, int channels,
                                            int frequency);
    static void Write(const std::filesystem::path& path, std::span<const std::int16_t> samples, int channels,
                      int frequency);
};

}  // namespace gp

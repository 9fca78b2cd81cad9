/*
 * Turns RIFF/WAVE bytes into interleaved 16-bit samples and back. Read loads a whole file and
 * hands it to Parse, which walks the chunks, takes the layout from 'fmt ' and returns at the first
 * 'data' chunk. Write sends the output of Encode, a fixed 44-byte header followed by the samples,
 * to disk. Failures the code detects are thrown as AudioError with the file's name or label in
 * front.
 */
#include "engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioError.h"
#include "engine/base/Log.h"

namespace gp {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Builds the value byte by byte, least significant first, as RIFF stores it, so neither the host's
// byte order nor the alignment of p matters. The caller must have checked that four bytes are
// there.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

const char* FormatName(std::uint16_t tag) {
    switch (tag) {
        case 2:
            return " (ADPCM)";
        case 3:
            return " (IEEE float)";
        case 6:
            return " (A-law)";
        case 7:
            return " (mu-law)";
        case 0x55:
            return " (MP3)";
        default:
            return "";
    }
}

}  // namespace

WavData WavFile::Parse(std::span<const std::uint8_t> bytes, const std::string& name) {
    auto fail = [&](const std::string& why) -> AudioError { return AudioError(Str("'", name, "': ", why)); };
    // The 12 bytes are the RIFF tag, a size and the WAVE tag. The size field is not consulted; the
    // walk below is bounded by the real byte count.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw fail("not a RIFF/WAVE file");
    }
    WavData wav;
    int blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) throw fail("truncated: chunk header cut short");
        const std::uint8_t* head = bytes.data() + at;
        const std::string tag(reinterpret_cast<const char*>(head), 4);
        const std::uint32_t size = U32(head + 4);
        at += 8;
        // Compares with what remains instead of adding size to the offset, so a huge size cannot
        // wrap around. Past this check the whole body can be read.
        if (size > bytes.size() - at) {
            throw fail(Str("truncated: chunk '", tag, "' holds ", size, " bytes but ", bytes.size() - at,
                           " remain"));
        }
        const std::uint8_t* body = bytes.data() + at;
        if (tag == "fmt ") {
            if (size < 16) throw fail("'fmt ' chunk is too short");
            std::uint16_t format = U16(body);
            // An extensible header keeps its real format tag in the first two bytes of the
            // sub-format field, at offset 24. With fewer than 40 bytes that field is incomplete,
            // so the tag stays 0xFFFE and is refused below.
            if (format == FORMAT_EXTENSIBLE && size >= 40) format = U16(body + 24);  // sub-format
            if (format != FORMAT_PCM) {
                throw fail(Str("unsupported encoding (format tag ", format, FormatName(format),
                               "); only PCM is read"));
            }
            wav.channels = U16(body + 2);
            wav.frequency = static_cast<int>(U32(body + 4));
            blockAlign = U16(body + 12);
            wav.bitsPerSample = U16(body + 14);
            if (wav.channels != 1 && wav.channels != 2) {
                throw fail(Str(wav.channels, " channels; only mono and stereo are read"));
            }
            if (wav.bitsPerSample != 8 && wav.bitsPerSample != 16) {
                throw fail(Str(wav.bitsPerSample, "-bit samples; only 8 and 16 bits are read"));
            }
            // Rates too large for an int come out of the cast negative and are refused here as
            // well.
            if (wav.frequency <= 0) throw fail("sample rate is 0");
            // Stereo at 16 bits must give 2 * 16 / 8 = 4. As channels and bits were checked first,
            // a matching block size is at least 1, which keeps the modulo in the 'data' branch
            // from dividing by zero.
            if (blockAlign != wav.channels * wav.bitsPerSample / 8) {
                throw fail(Str("block size ", blockAlign, " does not match ", wav.channels, " channels of ",
                               wav.bitsPerSample, " bits"));
            }
            haveFormat = true;
        } else if (tag == "data") {
            if (!haveFormat) throw fail("'data' comes before any 'fmt ' chunk");
            if (size % blockAlign != 0) throw fail("truncated: 'data' ends inside a sample frame");
            const std::size_t count = size / (wav.bitsPerSample / 8);
            wav.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes
                // 0 and 255 becomes 32512.
                wav.samples[i] = wav.bitsPerSample == 16
                                     ? static_cast<std::int16_t>(U16(body + 2 * i))
                                     : static_cast<std::int16_t>((int(body[i]) - 128) * 256);
            }
            return wav;
        }
        // A 5-byte chunk takes up 6 bytes. If the pad byte is missing at the end of the file, the
        // offset lands one past the end and the loop simply stops.
        at += size + (size & 1);  // chunks are padded to an even length
    }
    throw fail(haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk");
}

WavData WavFile::Read(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload reports trouble by returning false instead of throwing, so a missing
    // path or a directory ends up as an AudioError too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw AudioError(Str("'", path.string(), "': no such file"));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError(Str("'", path.string(), "': cannot open the file"));
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes, path.string());
}

std::vector<std::uint8_t> WavFile::Encode(std::span<const std::int16_t> samples, int channels,
                                          int frequency) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, FORMAT_PCM);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(frequency));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    PutU32(out, static_cast<std::uint32_t>(frequency * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

void WavFile::Write(const std::filesystem::path& path, std::span<const std::int16_t> samples, int channels,
                    int frequency) {
    const auto bytes = Encode(samples, channels, frequency);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also shows up here, since writing to an unopened stream leaves it in a failed
    // state.
    if (!out) throw AudioError(Str("'", path.string(), "': cannot write the file"));
}

}  // namespace gp

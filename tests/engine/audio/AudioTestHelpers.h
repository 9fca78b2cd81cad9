/*
 * Makes the inputs of the audio tests and measures what comes out. WavBuilder collects chunks in
 * one growing byte vector, and Bytes hands out a finished copy with the overall size filled in.
 * ToneClip skips the file format and makes a clip straight from float samples. The two Rms
 * overloads give levels on the same scale, so float and 16-bit audio can be compared. RunChild
 * starts a program, reads its standard output to the end and only then collects the exit code.
 */
#pragma once
// Helpers shared by the audio tests: hand-built WAV bytes, tone clips, RMS, and a child process
// runner for tests that need their own OpenAL environment.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

// POSIX leaves it to the program to declare this, and it has to be at global scope to name the C
// library's variable.
extern char** environ;

namespace gp::test {

// RIFF/WAVE bytes chunk by chunk, so a test can write exactly the file it means.
class WavBuilder {
public:
    // The size after "RIFF" stays 0 here, as it is known only once all chunks are in; Bytes fills
    // it in.
    WavBuilder() { Tag("RIFF"), U32(0), Tag("WAVE"); }
    // A negative blockAlign means the matching one, such as 2 * 16 / 8 = 4 for 16-bit stereo.
    // Passing a value lets a test write a header that contradicts itself, or one for 4-bit mono,
    // where the division gives 0.
    WavBuilder& Format(int tag, int channels, int rate, int bits, int blockAlign = -1) {
        if (blockAlign < 0) blockAlign = channels * bits / 8;
        Tag("fmt "), U32(16), U16(tag), U16(channels), U32(rate), U32(rate * blockAlign), U16(blockAlign),
            U16(bits);
        return *this;
    }
    // The extensible header with the sub-format tag in the first two bytes of its GUID.
    WavBuilder& Extensible(int subFormat, int channels, int rate, int bits) {
        const int blockAlign = channels * bits / 8;
        // The body is 40 bytes: the 16 of the plain header, 2 for the extension's size, and the 22
        // that size announces (2 + 4 + 2 + 14).
        Tag("fmt "), U32(40), U16(0xFFFE), U16(channels), U32(rate), U32(rate * blockAlign), U16(blockAlign),
            U16(bits), U16(22), U16(bits), U32(channels == 2 ? 3 : 4), U16(subFormat);
        const std::uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        for (std::uint8_t b : guidRest) m_bytes.push_back(b);
        return *this;
    }
    // With claimedSize the size field can differ from the body, and no padding is added. Otherwise
    // an odd body gets a zero byte that its size leaves out: 3 bytes are stored as 4 with size 3.
    WavBuilder& Chunk(const char* tag, const std::vector<std::uint8_t>& body, long long claimedSize = -1) {
        Tag(tag), U32(static_cast<std::uint32_t>(claimedSize < 0 ? body.size() : claimedSize));
        for (std::uint8_t b : body) m_bytes.push_back(b);
        if (claimedSize < 0 && body.size() % 2) m_bytes.push_back(0);
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out = m_bytes;
        // The RIFF size leaves out its own tag and size field, the first 8 bytes. Only the copy is
        // patched, low byte first at offsets 4 to 7, so more chunks can still be added to the
        // builder.
        const auto riff = static_cast<std::uint32_t>(out.size() - 8);
        for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
        return out;
    }

private:
    WavBuilder& Tag(const char* t) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(t[i]));
        return *this;
    }
    WavBuilder& U16(int v) {
        m_bytes.push_back(static_cast<std::uint8_t>(v)), m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    WavBuilder& U32(long long v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    std::vector<std::uint8_t> m_bytes;
};

// 16-bit samples as little-endian bytes: -32768 becomes 0x00, 0x80. Higher bits are cut off.
inline std::vector<std::uint8_t> Le16(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v)), out.push_back(static_cast<std::uint8_t>(v >> 8));
    return out;
}

// A steady sine, so that the level heard is the level set.
inline AudioClipPtr ToneClip(float seconds, float amplitude = 0.5f, int rate = 22050, float hz = 440) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(6.2831853f * hz * i / rate);
    return AudioClip::Create("tone", std::span<const float>(s), 1, rate);
}

inline double Rms(std::span<const float> x) {
    double sum = 0;
    for (float v : x) sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / x.size());
}

inline double Rms(std::span<const std::int16_t> x) {
    double sum = 0;
    // Dividing by 32768 brings samples to the float range, so 16384 counts as 0.5.
    for (auto v : x) sum += (v / 32768.0) * (v / 32768.0);
    return x.empty() ? 0 : std::sqrt(sum / x.size());
}

struct ChildResult {
    // Stays -1 when the pipe or the child could not be made, and is -1 again when a signal ended
    // the child.
    int exitCode = -1;
    std::string output;  // stdout
};

// Runs `program args...` with `env` added to (or replacing entries of) this process's environment.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Entries that `env` replaces are left out, so that the child does not get the same name
        // twice.
        if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
    }
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    // Pointers are taken only after each string vector is complete: a later push_back could move
    // the strings and leave the pointers dangling. Both arrays must end in a null pointer.
    std::vector<char*> envp, argv;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    ChildResult result;
    // posix_spawn does not search PATH, so `program` has to be a path to the executable.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        close(out[0]), close(out[1]);
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Without this the parent would itself hold a write end open, and the read loop would never
    // see the end of the output.
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    // Waiting comes after reading: a child that filled the pipe would block on its write and never
    // exit while the parent waited for it.
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace gp::test

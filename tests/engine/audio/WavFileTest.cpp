/*
 * Checks the way from WAV bytes to samples and on to clips. Most parser cases are built in memory
 * with WavBuilder, so each holds one known layout or one defect, and tables drive the loops. Parse
 * reports a bad file by throwing AudioError, while AudioClip::Load, tested on real files in a
 * temporary folder, turns the same problems into one logged error and a null clip. Encode and
 * Write are tested by reading their output back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioTestHelpers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"

using namespace gp;
using gp::test::Le16;
using gp::test::WavBuilder;

namespace {

// `bits` is the depth stored in the file, while `samples` are the values after conversion to 16
// bits, so an 8-bit case expects 8 here and full-range samples.
struct GoodCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int channels, frequency, bits;
    std::vector<std::int16_t> samples;
};

// An 8-bit value b becomes (b - 128) * 256: 0xFF gives 127 * 256, 0x40 gives -64 * 256, and 0x00
// gives -32768. In "extra chunks" the LIST body of 3 bytes takes up 4, so a reader that skipped
// only the stated size would look for the next chunk one byte too early.
std::vector<GoodCase> GoodCases() {
    return {
        // 8-bit is unsigned around 128.
        {"8-bit mono",
         WavBuilder().Format(1, 1, 8000, 8).Chunk("data", {0x80, 0xFF, 0x00}).Bytes(),
         1,
         8000,
         8,
         {0, 127 * 256, -32768}},
        {"8-bit stereo",
         WavBuilder().Format(1, 2, 11025, 8).Chunk("data", {0x80, 0x40, 0xC0, 0x81}).Bytes(),
         2,
         11025,
         8,
         {0, -64 * 256, 64 * 256, 256}},
        {"16-bit mono",
         WavBuilder().Format(1, 1, 22050, 16).Chunk("data", Le16({0, 32767, -32768, -1})).Bytes(),
         1,
         22050,
         16,
         {0, 32767, -32768, -1}},
        {"16-bit stereo",
         WavBuilder().Format(1, 2, 48000, 16).Chunk("data", Le16({100, -100, 7, 8})).Bytes(),
         2,
         48000,
         16,
         {100, -100, 7, 8}},
        // Other chunks, odd-sized ones padded to even, are skipped.
        {"extra chunks",
         WavBuilder()
             .Chunk("LIST", {1, 2, 3})
             .Format(1, 1, 44100, 16)
             .Chunk("fact", {0, 0, 0, 0})
             .Chunk("data", Le16({5, 6}))
             .Bytes(),
         1,
         44100,
         16,
         {5, 6}},
        {"extensible PCM",
         WavBuilder().Extensible(1, 2, 44100, 16).Chunk("data", Le16({1, 2})).Bytes(),
         2,
         44100,
         16,
         {1, 2}},
    };
}

}  // namespace

TEST(WavFile, ReadsPcmOfEveryFormat) {
    for (const GoodCase& c : GoodCases()) {
        // Names the case in every failure below. The checks are EXPECTs, so one bad format does
        // not hide the results of the others.
        SCOPED_TRACE(c.name);
        const WavData wav = WavFile::Parse(c.bytes, c.name);
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_EQ(wav.frequency, c.frequency);
        EXPECT_EQ(wav.bitsPerSample, c.bits);
        EXPECT_EQ(wav.samples, c.samples);
    }
}

TEST(WavFile, RejectsOtherEncodingsAndDamagedFiles) {
    const auto good = WavBuilder().Format(1, 1, 22050, 16).Chunk("data", Le16({1, 2, 3})).Bytes();
    // `good` has 50 bytes: 12 of RIFF header, 24 of 'fmt ' chunk, 8 of 'data' header and 6 of
    // samples. Cutting it to 49 leaves 5 of the 6 sample bytes, 40 ends halfway through the 'data'
    // header, and 30 leaves 10 of the 16 bytes of the 'fmt ' body. `n` must not exceed the size of
    // `good`.
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;  // part of the message
    };
    // Where the format itself is refused, the data can be empty or tiny. "bad block size" states 2
    // where 16-bit stereo needs 4, and "half a frame" holds 6 bytes, one and a half frames of 4.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a RIFF/WAVE file"},
        {"AIFF-like",
         [] {
             auto b = WavBuilder().Bytes();
             // Offset 8 is the first letter of "WAVE", so the RIFF tag before it stays right and
             // only the form type is wrong.
             b[8] = 'A';
             return b;
         }(),
         "not a RIFF/WAVE file"},
        {"float", WavBuilder().Format(3, 1, 22050, 32).Chunk("data", {0, 0, 0, 0}).Bytes(),
         "format tag 3 (IEEE float)"},
        {"extensible float", WavBuilder().Extensible(3, 2, 44100, 32).Chunk("data", {}).Bytes(),
         "format tag 3"},
        {"ADPCM", WavBuilder().Format(2, 1, 22050, 4, 1).Chunk("data", {0}).Bytes(), "format tag 2 (ADPCM)"},
        {"24-bit", WavBuilder().Format(1, 1, 22050, 24).Chunk("data", {0, 0, 0}).Bytes(), "24-bit samples"},
        {"6 channels", WavBuilder().Format(1, 6, 22050, 16).Chunk("data", {}).Bytes(), "6 channels"},
        {"rate 0", WavBuilder().Format(1, 1, 0, 16).Chunk("data", {}).Bytes(), "sample rate is 0"},
        {"bad block size", WavBuilder().Format(1, 2, 22050, 16, 2).Chunk("data", {}).Bytes(), "block size 2"},
        {"data first", WavBuilder().Chunk("data", Le16({1})).Format(1, 1, 22050, 16).Bytes(),
         "before any 'fmt '"},
        {"no data", WavBuilder().Format(1, 1, 22050, 16).Bytes(), "no 'data' chunk"},
        {"no fmt", WavBuilder().Chunk("LIST", {1, 2}).Bytes(), "no 'fmt ' chunk"},
        {"data cut short", cut(good.size() - 1), "truncated: chunk 'data' holds 6 bytes but 5 remain"},
        {"header cut short", cut(40), "truncated: chunk header"},
        {"fmt cut short", cut(30), "truncated: chunk 'fmt '"},
        {"half a frame", WavBuilder().Format(1, 2, 22050, 16).Chunk("data", Le16({1, 2, 3})).Bytes(),
         "inside a sample frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WavFile::Parse(c.bytes, "clip.wav");
            // Reached only if Parse returned. It is not fatal, so the remaining cases still run;
            // an exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // The message must also carry the name given to Parse, so that a log line tells which
            // file is bad.
            EXPECT_NE(std::string(e.what()).find("clip.wav"), std::string::npos) << e.what();
        }
    }
}

TEST(WavFile, WrittenFilesReadBack) {
    // Three stereo frames that include both ends of the 16-bit range, where a conversion that
    // scaled or clipped would show.
    const std::vector<std::int16_t> stereo = {0, 1, -1, 32767, -32768, 1234};
    const WavData wav = WavFile::Parse(WavFile::Encode(stereo, 2, 32000));
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frequency, 32000);
    EXPECT_EQ(wav.samples, stereo);
}

TEST(AudioClip, LoadReportsMissingAndBrokenFilesAndReturnsNull) {
    const auto dir = std::filesystem::temp_directory_path() / "gp_wav_test";
    std::filesystem::create_directories(dir);
    // The braces around the stream close it, so the bytes are on disk before Load opens the file.
    const auto broken = dir / "broken.wav";
    { std::ofstream(broken) << "RIFF...."; }
    const auto good = dir / "Beep.wav";
    // 2205 frames at 22,050 Hz last 0.1 s, the length checked at the end.
    WavFile::Write(good, std::vector<std::int16_t>(2205, 1000), 1, 22050);

    struct Case {
        std::filesystem::path path;
        const char* expected;
    };
    for (const Case& c : {Case{dir / "missing.wav", "no such file"}, Case{broken, "not a RIFF/WAVE file"}}) {
        std::vector<std::string> lines;
        // The sink holds a reference to `lines`, which ends with this pass of the loop, so it is
        // removed right after Load. That also comes before the ASSERT, whose early return would
        // otherwise leave the sink registered.
        const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::ERROR) lines.emplace_back(line);
        });
        EXPECT_EQ(AudioClip::Load(c.path), nullptr);
        Log::RemoveSink(sink);
        // Exactly one error per failed load, with both the full path and the reason in it.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.path.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }

    const AudioClipPtr clip = AudioClip::Load(good);
    ASSERT_NE(clip, nullptr);
    // The name is the file name without folder and extension, with its case kept.
    EXPECT_EQ(clip->Name(), "Beep");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    std::filesystem::remove_all(dir);
}

// Holding `a` keeps the clip alive, so the second call can be compared by pointer: it must return
// the same object and not an equal copy. The relative paths rely on the assets root that
// TestAssetsRoot.cpp sets during static initialization.
TEST(AudioClip, LoadAssetSharesOneClipAndMissingAssetsAreNull) {
    const AudioClipPtr a = AudioClip::LoadAsset("audio/ButtonPositive.wav");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AudioClip::LoadAsset("audio/ButtonPositive.wav"), a);
    EXPECT_EQ(AudioClip::LoadAsset("audio/NoSuchSound.wav"), nullptr);
}

TEST(AudioClip, CreateRejectsBadShapes) {
    // Three shapes that must throw: 3 channels, a rate of 0, and 5 samples, which do not fill
    // whole stereo frames.
    EXPECT_THROW(AudioClip::Create("x", std::vector<std::int16_t>(4), 3, 22050), AudioError);
    EXPECT_THROW(AudioClip::Create("x", std::vector<std::int16_t>(4), 1, 0), AudioError);
    EXPECT_THROW(AudioClip::Create("x", std::vector<std::int16_t>(5), 2, 22050), AudioError);
    // The samples are counted over both channels: 8820 / 2 = 4410 frames, and 4410 / 44100 = 0.1
    // s.
    const AudioClipPtr stereo = AudioClip::Create("x", std::vector<std::int16_t>(8820), 2, 44100);
    EXPECT_EQ(stereo->Frames(), 4410);
    EXPECT_FLOAT_EQ(stereo->Length(), 0.1f);
}

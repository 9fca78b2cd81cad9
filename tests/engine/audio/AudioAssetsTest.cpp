// The committed sounds: what the sound list names exists and is fit to play, and the files are
// what the generator makes today.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AudioTestHelpers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/scene/Assets.h"

using namespace gp;

namespace {

// The list is read from disk on every call. Parsing a missing or malformed file throws, which
// fails the calling test instead of giving it an empty list to loop over.
nlohmann::json SoundList() {
    std::ifstream in(Assets::Root() / "audio/SoundList.json");
    return nlohmann::json::parse(in);
}

}  // namespace

TEST(AudioAssets, SoundListNamesEveryGameSoundInOrder) {
    const nlohmann::json list = SoundList();
    const std::vector<std::string> expected = {
        "Example",   "ButtonPositive", "ButtonNegative", "AutoButton",    "Talk",     "NewRecord",
        "MusicMain", "MusicMenu",      "GlitterPour",    "LayerComplete", "ShakeTap", "LevelComplete"};
    // This has to be fatal, because the loop indexes both lists by the same number and a shorter
    // sound list would be read past its end.
    ASSERT_EQ(list["sounds"].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& entry = list["sounds"][i];
        EXPECT_EQ(entry["name"], expected[i]);
        EXPECT_TRUE(entry["volume"].is_number());
        EXPECT_NE(AudioClip::LoadAsset(entry["audioClip"].get<std::string>()), nullptr) << entry.dump();
    }
}

TEST(AudioAssets, SoundsAreShortCleanAndLoopWithoutASeam) {
    const nlohmann::json list = SoundList();
    for (const auto& entry : list["sounds"]) {
        const std::string name = entry["name"];
        SCOPED_TRACE(name);
        const AudioClipPtr clip = AudioClip::LoadAsset(entry["audioClip"].get<std::string>());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), 22050);
        const auto s = clip->Samples();
        // The peak is the largest distance from zero in either direction. Working in int leaves
        // room for the magnitude of -32768, which is one more than a signed 16-bit value can hold.
        int peak = 0;
        for (auto v : s) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LT(peak, 32000) << "clipped";
        EXPECT_GT(test::Rms(s), 0.03) << "too quiet to hear";
        // This is the step a looping clip makes from its last sample back to its first, as a
        // fraction of full scale. Ends at 1000 and 200 differ by 800, or about 0.024, which passes
        // the 0.05 limit for loops.
        const double edge = std::abs(s.front() - s.back()) / 32768.0;
        // Music and the pouring shimmer loop; the finished-picture jingle may run a little longer
        // than the other effects.
        if (name.rfind("Music", 0) == 0 || name == "GlitterPour") {
            // Searching backwards from position 0 can match only at the start of the name, so the
            // condition above is a prefix test that takes in MusicMain and MusicMenu. The pouring
            // sound may be as short as one second, while music needs at least four.
            EXPECT_GE(clip->Length(), name == "GlitterPour" ? 1.0f : 4.0f);
            EXPECT_LE(clip->Length(), 15.0f);
            EXPECT_LT(edge, 0.05) << "the loop jumps where it wraps";
        } else {
            EXPECT_GE(clip->Length(), 0.05f);
            EXPECT_LE(clip->Length(), name == "LevelComplete" ? 2.0f : 1.0f);
            // A sound that plays once starts from silence and returns to it, so a first or last
            // sample away from zero would be heard as a sudden step.
            EXPECT_EQ(s.front(), 0) << "starts with a click";
            EXPECT_EQ(s.back(), 0) << "ends with a click";
        }
    }
}

TEST(AudioAssets, CommittedSoundsMatchTheGenerator) {
    const std::filesystem::path tool = std::filesystem::path(GP_BINARY_DIR) / "tools/soundgen";
    ASSERT_TRUE(std::filesystem::exists(tool)) << "build the soundgen tool first";
    // The process id in the name keeps test runs going on at the same time out of each other's
    // output.
    const auto out = std::filesystem::temp_directory_path() / ("gp_soundgen_" + std::to_string(getpid()));
    const auto result = test::RunChild(tool.string(), {"--out", out.string()}, {});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const nlohmann::json list = SoundList();
    for (const auto& entry : list["sounds"]) {
        const std::string file = entry["audioClip"];
        SCOPED_TRACE(file);
        // The generator's files are looked up directly under the output directory, so the folder
        // part of the listed path is dropped: audio/X.wav is compared with X.wav there.
        const WavData made = WavFile::Read(out / std::filesystem::path(file).filename());
        const WavData committed = WavFile::Read(Assets::Root() / file);
        // The samples must be equal one for one, with no tolerance, so even a change too small to
        // hear in the generator calls for new committed files.
        EXPECT_TRUE(made.samples == committed.samples) << "run soundgen and commit assets/audio";
    }
    std::filesystem::remove_all(out);
}

// The sound, music and haptics switches across a restart of the game's first scene, and what a
// run without a gamepad reports.
#include <gtest/gtest.h>

#include <fstream>

#include "core/Umbrella.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Paths.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/support/EngineFixture.h"

using LMCore::Umbrella;
using LMCore::SaveData::JsonObject;
using LMCore::SaveData::JsonValue;

namespace {

class SwitchesRestartTest : public gp::test::EngineTest {
protected:
    // The real first scene on this test's data folder.
    void StartGame() {
        // Only the assets folder and the first scene are replaced. The data folder stays the
        // fixture's, so a second start finds what the first one stored.
        gp::EngineSettings settings = m_settings;
        settings.assetsDir = gp::Paths::FindAssetsDirectory();
        settings.firstScene = "Main";
        StartEngine(settings);
        Frame();
    }
    // The test makes no save of its own, so whatever it reads from the file afterwards was written
    // by the game, at the latest during this shutdown.
    void QuitGame() {
        gp::Engine::Quit();
        gp::Engine::Stop();
    }
    // Fetches the mixer by its path at each call, so no pointer is kept across a restart. "none"
    // covers both a missing mixer and one without a current snapshot.
    static std::string Snapshot() {
        const gp::AudioMixerPtr mixer = gp::AudioMixer::LoadAsset("audio/GameMixer.mixer.json");
        return mixer && mixer->CurrentSnapshot() ? mixer->CurrentSnapshot()->Name() : "none";
    }
};

TEST_F(SwitchesRestartTest, SwitchesAreStoredInTheirBucketsAndReadBackAtTheNextStart) {
    gp::Engine::Stop();
    StartGame();
    // Used only up to QuitGame(); after the restart the instance is fetched again.
    Umbrella& umbrella = Umbrella::Instance();
    EXPECT_TRUE(umbrella.Audio().GetMusicEnabled());
    EXPECT_TRUE(umbrella.Audio().GetSFXEnabled());
    EXPECT_TRUE(umbrella.Haptics().GetEnabled());
    EXPECT_EQ(Snapshot(), "All");
    umbrella.Audio().SetMusicEnabled(false);
    umbrella.Haptics().SetEnabled(false);
    EXPECT_EQ(Snapshot(), "SFX");
    QuitGame();

    const auto prefs = m_data / "prefs.sqlite3";
    const auto audio = startuptest::StoredTable(prefs, "Audio");
    const auto haptics = startuptest::StoredTable(prefs, "BUCKET_HAPTIC_MANAGER");
    ASSERT_TRUE(audio && haptics);
    // The whole table is compared, so an extra key would fail. SFX_ENABLED is there although the
    // test never set it, and both switches are stored as 0 or 1.
    EXPECT_EQ(*audio, (JsonObject{{"MUSIC_ENABLED", JsonValue(0)}, {"SFX_ENABLED", JsonValue(1)}}));
    EXPECT_EQ(*haptics, (JsonObject{{"haptic_enabled", JsonValue(0)}}));

    StartGame();
    EXPECT_FALSE(Umbrella::Instance().Audio().GetMusicEnabled());
    EXPECT_TRUE(Umbrella::Instance().Audio().GetSFXEnabled());
    EXPECT_FALSE(Umbrella::Instance().Haptics().GetEnabled());
    EXPECT_EQ(Snapshot(), "SFX");
}

TEST(GamepadFreeRun, ReportsHapticsUnsupportedInOneLine) {
    const gp::test::TempDir dir;
    const auto run = gp::test::RunProcess(gp::test::GlitterpotExe(),
                                          {"--headless", "--frames", "3", "--data-dir", dir.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream log(dir / "glitterpot.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        if (line.find("Haptics: ") != std::string::npos) lines.push_back(line);
    }
    for (const std::string& line : lines) {
        // With a gamepad attached the expected warning cannot appear, so the test is skipped, not
        // failed.
        if (line.find("rumble on") != std::string::npos) GTEST_SKIP() << "a gamepad is attached: " << line;
    }
    // Fatal, because the next line indexes the first element.
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find("[warning] Haptics: unsupported: "), std::string::npos) << lines[0];
}

}  // namespace

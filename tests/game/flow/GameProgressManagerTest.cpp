// The level index in the save store across restarts of the game's first scene.
#include <gtest/gtest.h>

#include "game/flow/GameProgressManager.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/support/EngineFixture.h"

using LMCore::SaveData::JsonValue;

namespace {

// Each StartGame is a full restart of the engine on the same data folder, so whatever level
// survives it must have come from the save store.
class GameProgressTest : public gp::test::EngineTest {
protected:
    void StartGame() {
        gp::Engine::Stop();
        // The progress object is written into the scene switched off; it comes alive only because
        // the start-up turns it on, which the test checks first.
        m_assets.Write("scenes/Main.scene.json",
                       startuptest::MainScene({startuptest::InactiveObject(2, "Progress", "GameProgressManager")}));
        gp::EngineSettings settings = m_settings;
        settings.firstScene = "Main";
        StartEngine(settings);
        Frame();
    }
    // What the preference file holds now, read through a connection of its own.
    std::optional<JsonValue> Stored() const {
        const auto table = startuptest::StoredTable(m_data / "prefs.sqlite3", "BUCKET_GAMEPLAYSUBMODULE");
        // A missing table and a missing key both give nullopt, so a comparison with an expected
        // number fails cleanly instead of throwing.
        if (!table || !table->count("progress_manager_level")) return std::nullopt;
        return table->at("progress_manager_level");
    }
};

TEST_F(GameProgressTest, TheLevelIndexIsSavedWhenItChangesAndReadAtTheNextStart) {
    StartGame();
    ASSERT_TRUE(GameProgressManager::IsInitialized()) << "switched on by the start-up";
    EXPECT_EQ(GameProgressManager::Level(), 0) << "a first run starts at level index 0";
    GameProgressManager::Instance()->LevelCompleted();
    GameProgressManager::Instance()->LevelCompleted();
    EXPECT_EQ(GameProgressManager::Level(), 2);
    EXPECT_EQ(Stored(), JsonValue(2)) << "on disk before any pause or quit";

    StartGame();
    EXPECT_EQ(GameProgressManager::Level(), 2);
    GameProgressManager::Instance()->SetLevel(35);
    EXPECT_EQ(Stored(), JsonValue(35));
    // This step from 35 to 36 is not looked up in the file here; the restart below proves that it
    // was stored.
    GameProgressManager::Instance()->LevelCompleted();

    StartGame();
    EXPECT_EQ(GameProgressManager::Level(), 36) << "the index keeps counting past the catalogue";
}

}  // namespace

// The level index in the save store across restarts of the game's first scene, and the game
// manager that a scene without one makes on demand.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameProgressManager.h"
#include "game/flow/ScenarioManager.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/support/EngineFixture.h"

using LMCore::SaveData::JsonValue;

namespace {

// Restarts the engine on a small Main scene and compares two views of the level index: the one the
// running manager holds and the one a separate read of the preference file finds. Starts made by
// StartGame within a test share one data directory, so progress carries over through the store.
// The tests of the on-demand manager skip StartGame: they put a display level into the preferences
// first, then let GameManager::Instance() make the manager.
class GameProgressTest : public gp::test::EngineTest {
protected:
    void StartGame() {
        // Ends the previous run first, so a later call in the same test is a real restart.
        gp::Engine::Stop();
        m_assets.Write(
            "scenes/Main.scene.json",
            startuptest::MainScene({startuptest::InactiveObject(2, "Progress", "GameProgressManager")}));
        gp::EngineSettings settings = m_settings;
        settings.firstScene = "Main";
        StartEngine(settings);
        Frame();
    }
    // What the preference file holds now, read through a connection of its own.
    std::optional<JsonValue> Stored() const {
        const auto table = startuptest::StoredTable(m_data / "prefs.sqlite3", "BUCKET_GAMEPLAYSUBMODULE");
        // A missing table and a missing key both give nullopt, so a comparison with a number fails
        // as an ordinary expectation.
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
    // No frame runs between the completions and this read, so the calls themselves must have
    // written the value.
    EXPECT_EQ(Stored(), JsonValue(2)) << "on disk before any pause or quit";

    StartGame();
    EXPECT_EQ(GameProgressManager::Level(), 2);
    GameProgressManager::Instance()->SetLevel(35);
    EXPECT_EQ(Stored(), JsonValue(35));
    // Takes 35 to 36; the restart below shows that this step was stored too.
    GameProgressManager::Instance()->LevelCompleted();

    StartGame();
    EXPECT_EQ(GameProgressManager::Level(), 36) << "the index keeps counting past the catalogue";
}

TEST_F(GameProgressTest, AManagerMadeOnDemandReadsTheDisplayLevelButRequestsNoLevel) {
    gp::Prefs::SetInt(GameManager::DISPLAY_LEVEL_KEY, 7);
    int requested = 0;
    // A plain function pointer cannot capture, so the handler reaches the local counter through
    // this static pointer.
    static int* s_requested = nullptr;
    s_requested = &requested;
    auto count = +[](int) { ++*s_requested; };
    GameManager::ScenarioRequested.Subscribe(count);
    GameManager* manager = GameManager::Instance();
    Frame(3);
    // Unsubscribes before the assertions: ASSERT_NE returns on failure, and the handler would then
    // outlive the counter it points to.
    GameManager::ScenarioRequested.Unsubscribe(count);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->DisplayLevel(), 7);
    EXPECT_EQ(requested, 0) << "no canvas: the scene brings its own content";
    EXPECT_EQ(manager->CurrentScenarioGenerated(), -1);
    EXPECT_FALSE(ScenarioManager::IsInitialized());
}

// The stored -3 must give way to the level index plus one, since the index counts from 0 and the
// display level from 1: index 0 gives 1.
TEST_F(GameProgressTest, AManagerMadeOnDemandRangeChecksADamagedDisplayLevel) {
    gp::Prefs::SetInt(GameManager::DISPLAY_LEVEL_KEY, -3);
    GameManager* manager = GameManager::Instance();
    Frame(3);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->DisplayLevel(), GameProgressManager::Level() + 1);
}

}  // namespace

// Save files that earlier builds wrote (tests/data/saves): each is read by today's build with
// every value it holds. A fixture is never changed; when the stored format changes on purpose, a
// new one is added beside the old ones (tools/replay/save_fixture.py makes one).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/SaveData/BucketRecord.h"
#include "core/Umbrella.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/PrefStore.h"
#include "game/flow/GameManager.h"
#include "game/persistence/Lumaro.h"
#include "tests/support/EngineFixture.h"

using LMCore::SaveData::JsonObject;
using LMCore::SaveData::JsonValue;

namespace {

// Made by 0.0.1 when it was added, with tools/replay/save_fixture.py: the golden plays
// level-change.rec (Avocado and Balloons) and template-showcase.rec (coins, both upgrades, the
// offline earnings, XP, a score), with the Showcase's sound settings switched off between them.
const std::filesystem::path TWO_LEVELS =
    std::filesystem::path(GP_SOURCE_DIR) / "tests" / "data" / "saves" / "prefs-0.0.1-two-levels.sqlite3";

class OldSave : public gp::test::EngineTest {
protected:
    void Start(const std::string& scene) {
        gp::Engine::Stop();
        gp::EngineSettings settings = m_settings;
        settings.assetsDir = gp::Paths::FindAssetsDirectory();
        settings.firstScene = scene;
        StartEngine(settings);
    }
    void CopyFixture() {
        std::filesystem::copy_file(TWO_LEVELS, m_data / "prefs.sqlite3",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(OldSave, TheTwoLevelSaveOf001ReadsBackEveryValue) {
    ASSERT_TRUE(std::filesystem::exists(TWO_LEVELS));
    // A copy: the fixture itself is never opened for writing.
    CopyFixture();
    gp::PrefStore store(m_data / "prefs.sqlite3");
    ASSERT_TRUE(store.IsPersistent()) << "opened as a store, not moved aside";
    std::set<std::string> keys;
    store.ForEachEntry([&](std::string_view key, std::string_view, std::string_view) { keys.emplace(key); });
    EXPECT_EQ(keys,
              (std::set<std::string>{"Audio", "BUCKET_GAMEPLAYSUBMODULE", "BUCKET_USE_STATS", "DisplayLevel",
                                     "Resource_Gems", "bestScoreDetaulf", "current_level", "current_xp"}));

    // The top-level entries, with their types.
    EXPECT_EQ(store.GetInt("DisplayLevel", -1), 3);
    EXPECT_EQ(store.GetString("Resource_Gems", "none"), "22");
    EXPECT_EQ(store.GetInt("bestScoreDetaulf", -1), 50);
    EXPECT_EQ(store.GetInt("current_level", -1), 1);
    EXPECT_EQ(store.GetInt("current_xp", -1), 120);

    // Every bucket, whole.
    const std::pair<const char*, JsonObject> buckets[] = {
        {"Audio", {{"MUSIC_ENABLED", JsonValue(0)}, {"SFX_ENABLED", JsonValue(0)}}},
        {"BUCKET_GAMEPLAYSUBMODULE",
         {{"progress_manager_level", JsonValue(2)},
          {"simple_bank_money", JsonValue("4440")},
          {"upgrade_manager_upgradeIncome", JsonValue(2)},
          {"upgrade_manager_upgradeTap", JsonValue(1)},
          {"upgrade_purchasedIncome", JsonValue(1)},
          {"upgrade_purchasedTap", JsonValue(1)},
          {"upgrade_unafford_costIncome", JsonValue(0)},
          {"upgrade_unafford_costTap", JsonValue(0)},
          {"while_away_time_stamp", JsonValue(1767240025)}}},
        {"BUCKET_USE_STATS",
         {{"accumulative_session_time", JsonValue("12983")},
          {"current_install_version", JsonValue("0.0.1.0")},
          {"original_install_version", JsonValue("0.0.1.0")},
          {"stats_boot_count", JsonValue(3)},
          {"stats_boot_count_this_version", JsonValue(2)},
          {"stats_install_time", JsonValue("1767225600000")},
          {"stats_session_count", JsonValue(1)},
          {"stats_session_count_this_version", JsonValue(1)},
          {"stats_session_finished_time_stamp", JsonValue("1767232812983")}}},
    };
    for (const auto& [bucket, expected] : buckets) {
        SCOPED_TRACE(bucket);
        std::string error;
        const auto table = LMCore::SaveData::BucketRecord::Decode(store.GetString(bucket), error);
        ASSERT_TRUE(table) << error;
        EXPECT_EQ(*table, expected);
    }
}

TEST_F(OldSave, TheGameGoesOnFromTheTwoLevelSave) {
    CopyFixture();
    gp::test::LogCapture log(gp::LogLevel::INFO);
    Start("Main");
    Frame(30);
    // The third picture, "Level 3"; sound and music off, as switched.
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->DisplayLevel(), 3);
    EXPECT_EQ(manager->CurrentScenarioGenerated(), 2);
    EXPECT_TRUE(log.Contains("level flow: requesting level index 2")) << log.All();
    LMCore::Umbrella& umbrella = LMCore::Umbrella::Instance();
    EXPECT_FALSE(umbrella.Audio().GetMusicEnabled());
    EXPECT_FALSE(umbrella.Audio().GetSFXEnabled());
    // The template's values, read as the game reads them.
    EXPECT_EQ(Lumaro::GetLong("simple_bank_money", -1), 4440);
    EXPECT_EQ(Lumaro::GetInt("upgrade_manager_upgrade", -1, "Income"), 2);
    EXPECT_EQ(Lumaro::GetInt("upgrade_manager_upgrade", -1, "Tap"), 1);
    EXPECT_TRUE(Lumaro::GetBool("upgrade_purchased", false, "Income"));
    EXPECT_TRUE(Lumaro::GetBool("upgrade_purchased", false, "Tap"));
    EXPECT_EQ(Lumaro::GetInt("while_away_time_stamp", -1), 1767240025);
    EXPECT_EQ(Lumaro::GetLong("stats_install_time", -1), 1767225600000);
    EXPECT_EQ(Lumaro::GetInt("stats_boot_count", -1), 4) << "one start more";
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("Save data"), std::string::npos)
            << "the save reads without a complaint: " << line;
        EXPECT_EQ(line.find("prefs:"), std::string::npos) << line;
    }
    gp::Engine::Quit();
    gp::Engine::Stop();

    // The template showcase shows the bank, the upgrades, the experience and the best score.
    gp::test::LogCapture showcase(gp::LogLevel::INFO);
    Start("TemplateShowcase");
    Frame(3);
    EXPECT_TRUE(showcase.Contains(
        "Template showcase: 4,440 coins, Income level 2, Tap level 1, XP level 1 (120 XP), best score 50"))
        << showcase.All();
}

}  // namespace

/*
 * Runs the static Lumaro calls against a real SaveDataManager whose game buckets come from
 * ProjectSaveDataInterface. Lumaro reaches the manager through a source callback that reads
 * s_store, so a test can swap in a new manager without registering again. Values set through
 * Lumaro sit in the manager's buckets until Lumaro::Save passes them on to the preference store,
 * where the next manager finds them. Each test starts from fresh preferences.
 */
#include <gtest/gtest.h>

#include "core/SaveData/SaveDataManager.h"
#include "game/persistence/Lumaro.h"
#include "game/persistence/ProjectSaveDataInterface.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"

using LMCore::SaveData::JsonValue;
using LMCore::SaveData::SaveDataManager;

namespace {

// Does not own the manager; m_store does. It sits outside the fixture because the source callback
// captures nothing.
SaveDataManager* s_store = nullptr;

class LumaroFacade : public savetest::FreshPrefs {
protected:
    // The preferences must be fresh before Restart builds a manager on them.
    void SetUp() override {
        FreshPrefs::SetUp();
        Restart();
        Lumaro::SetSaveDataSource([] { return s_store; });
    }
    // The source is withdrawn first, so Lumaro no longer asks for a manager while the rest is
    // taken down.
    void TearDown() override {
        Lumaro::SetSaveDataSource(nullptr);
        s_store = nullptr;
        FreshPrefs::TearDown();
    }
    // A new store on the same preference store, as after a restart of the game.
    void Restart() {
        // The assignment destroys the previous manager, and s_store is stale until it is set
        // below. Nothing is saved here, so unsaved values are lost.
        m_store = std::make_unique<SaveDataManager>();
        m_store->Initialise(&m_delegate);
        s_store = m_store.get();
    }

    // Declared before m_store and so destroyed after it, since the manager is given this object's
    // address.
    ProjectSaveDataInterface m_delegate;
    std::unique_ptr<SaveDataManager> m_store;
};

}  // namespace

TEST_F(LumaroFacade, TheGameBucketsFollowTheCoreBuckets) {
    const char* order[] = {"BUCKET_DEVICE",         "BUCKET_USE_STATS",         "Audio",
                           "BUCKET_HAPTIC_MANAGER", "BUCKET_GAMEPLAYSUBMODULE", "BUCKET_GAMEPLAY"};
    // Fatal on a mismatch, because the loop below indexes the buckets by position.
    ASSERT_EQ(m_store->Buckets().size(), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(m_store->Buckets()[i]->GetBucketKey(), order[i]);
    for (const char* key : {"simple_bank_money", "progress_manager_level", "upgrade_manager_upgrade",
                            "while_away_time_stamp", "upgrade_purchased", "upgrade_unafford_cost"}) {
        EXPECT_EQ(m_store->GetBucketForKey(key)->GetBucketKey(), "BUCKET_GAMEPLAYSUBMODULE") << key;
    }
    EXPECT_EQ(m_store->GetBucketForKey("sample_ley")->GetBucketKey(), "BUCKET_GAMEPLAY");
}

TEST_F(LumaroFacade, FirstRunDefaultsAndIncrement) {
    EXPECT_EQ(Lumaro::GetInt("progress_manager_level", 0), 0);
    EXPECT_EQ(Lumaro::GetLong("simple_bank_money", 0), 0);
    EXPECT_TRUE(Lumaro::GetBool("upgrade_purchased", true, "Speed"));
    EXPECT_EQ(Lumaro::IncrementAndSetInt("progress_manager_level"), 1);
    EXPECT_EQ(Lumaro::GetInt("progress_manager_level", 0), 1);
    // Steps are added to the stored value, starting from 0: 0 + 5 = 5, then 5 - 7 = -2, with no
    // stop at zero. The key without a sub key is a separate value and still reads as its default.
    EXPECT_EQ(Lumaro::IncrementAndSetInt("upgrade_manager_upgrade", "Speed", 5), 5);
    EXPECT_EQ(Lumaro::IncrementAndSetInt("upgrade_manager_upgrade", "Speed", -7), -2);
    EXPECT_EQ(Lumaro::GetInt("upgrade_manager_upgrade", 0), 0);
}

TEST_F(LumaroFacade, SubKeysLandInTheGameplayBucket) {
    Lumaro::SetInt("upgrade_manager_upgrade", 3, "s");
    Lumaro::SetInt("upgrade_manager_upgrade", 4, "");
    Lumaro::SetInt("upgrade_manager_upgrade", 5);
    const auto& data = m_store->GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->Data();
    // The sub key is appended directly to the key, with no separator, which gives the name ending
    // in "upgrades". The other two writes share the bare key, so 5 replaces 4 and two entries
    // remain.
    EXPECT_EQ(data.size(), 2u);
    EXPECT_EQ(data.at("upgrade_manager_upgrades"), JsonValue(3));
    EXPECT_EQ(data.at("upgrade_manager_upgrade"), JsonValue(5));
}

TEST_F(LumaroFacade, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    const savetest::TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    ASSERT_TRUE(gp::Prefs::Open(file));
    // The manager must be rebuilt after the preferences are opened, so that it works on this file.
    Restart();
    Lumaro::SetBool("upgrade_purchased", true, "Speed");
    // Larger than a 32-bit integer can hold, so any narrowing on the way to the file and back
    // would show.
    Lumaro::SetLong("simple_bank_money", 5000000000);
    Lumaro::SetFloat("sample_ley", 0.5f);
    Lumaro::SetString("upgrade_unafford_cost", "x", "Speed");
    Lumaro::SetInt("progress_manager_level", 2);
    ASSERT_TRUE(Lumaro::Save());
    // Written after the last save: gone when the process ends without one.
    Lumaro::SetInt("progress_manager_level", 3);
    Lumaro::SetBool("upgrade_purchased", true, "Power");
    // Writing the store to disk does not pick up values still held in the buckets: the level reads
    // 2 below, not 3. Only Lumaro::Save has carried values over.
    m_store->SaveToDisk();
    gp::Prefs::Close();

    ASSERT_TRUE(gp::Prefs::Open(file));
    Restart();
    EXPECT_TRUE(Lumaro::GetBool("upgrade_purchased", false, "Speed"));
    EXPECT_FALSE(Lumaro::GetBool("upgrade_purchased", false, "Power"));
    EXPECT_EQ(Lumaro::GetLong("simple_bank_money", 0), 5000000000);
    EXPECT_EQ(Lumaro::GetFloat("sample_ley", 0.0f), 0.5f);
    EXPECT_EQ(Lumaro::GetString("upgrade_unafford_cost", "", "Speed"), "x");
    EXPECT_EQ(Lumaro::GetInt("progress_manager_level", 0), 2);
}

TEST_F(LumaroFacade, WithoutAStoreReadsGiveDefaultsAndWritesDoNothing) {
    // Two ways to have no store: no source at all, and a source that returns null.
    for (const Lumaro::SaveDataSource source :
         {Lumaro::SaveDataSource(nullptr),
          Lumaro::SaveDataSource([]() -> SaveDataManager* { return nullptr; })}) {
        Lumaro::SetSaveDataSource(source);
        Lumaro::SetInt("progress_manager_level", 4);
        Lumaro::SetLong("simple_bank_money", 4);
        Lumaro::SetBool("upgrade_purchased", true);
        // The result is still 0 + 1, but it is not kept: the next read gives its default of 9, not
        // 1 or the 4 written above.
        EXPECT_EQ(Lumaro::IncrementAndSetInt("progress_manager_level"), 1);
        EXPECT_EQ(Lumaro::GetInt("progress_manager_level", 9), 9);
        EXPECT_EQ(Lumaro::GetLong("simple_bank_money", 9), 9);
        EXPECT_EQ(Lumaro::GetFloat("sample_ley", 9.0f), 9.0f);
        EXPECT_TRUE(Lumaro::GetBool("upgrade_purchased", true));
        EXPECT_EQ(Lumaro::GetString("sample_ley", "d"), "d");
        EXPECT_FALSE(Lumaro::Save());
    }
    // The fixture's manager is still alive here, and none of the writes may have reached it.
    for (const auto& bucket : m_store->Buckets()) EXPECT_TRUE(bucket->Data().empty());
}

/*
 * Checks the save store through its public calls: which bucket owns a key, how typed reads convert
 * a held value, and when a bucket is written to the preference store. A value set under a key goes
 * into the owning bucket's table in memory, and Save passes changed tables on to gp::Prefs as one
 * entry per bucket. The fixture starts each test on an empty in-memory preference store, and
 * Restart builds a second manager over the same preferences, so whatever it still returns must
 * have gone through a save. Some tests write to gp::Prefs directly to plant entries or to detect a
 * write.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/SaveData/JsonSerializer.h"
#include "core/SaveData/SaveDataManager.h"
#include "tests/core/SaveData/SaveDataTestBuckets.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"

using namespace LMCore::SaveData;
using savetest::LogCapture;

namespace {

// Holds one manager with the four core buckets and the delegate's TestBucket, which supplies the
// neutral keys test_a and test_b.
class SaveStore : public savetest::FreshPrefs {
protected:
    // The base class has to close the preferences first; a manager initialised before that would
    // load what an earlier test left.
    void SetUp() override {
        FreshPrefs::SetUp();
        Restart();
    }
    // A new store on the same preference store, as after a restart of the game.
    void Restart() {
        // Unsaved changes live in the manager's tables, so replacing the manager without a Save
        // leaves them out of the preferences that the next one loads.
        m_store = std::make_unique<SaveDataManager>();
        m_store->Initialise(&m_delegate);
    }

    // Declared before m_store so that it is destroyed after the manager that was given its
    // address.
    savetest::TestDelegate<savetest::TestBucket> m_delegate;
    std::unique_ptr<SaveDataManager> m_store;
};

// In registration order, core buckets first, because the first test compares this list with
// Buckets() by index. The same names are the preference keys under which the buckets are stored.
const std::string_view BUCKET_KEYS[] = {"BUCKET_DEVICE", "BUCKET_USE_STATS", "Audio", "BUCKET_HAPTIC_MANAGER",
                                        "TEST_BUCKET"};

}  // namespace

TEST_F(SaveStore, RegistersTheCoreBucketsThenTheDelegates) {
    ASSERT_EQ(m_store->Buckets().size(), std::size(BUCKET_KEYS));
    for (std::size_t i = 0; i < std::size(BUCKET_KEYS); ++i) {
        EXPECT_EQ(m_store->Buckets()[i]->GetBucketKey(), BUCKET_KEYS[i]);
    }
    const struct {
        const char* key;
        const char* bucket;
    } owners[] = {
        {"vendor_id", "BUCKET_DEVICE"},
        {"stats_session_count", "BUCKET_USE_STATS"},
        {"stats_boot_count", "BUCKET_USE_STATS"},
        {"stats_install_time", "BUCKET_USE_STATS"},
        {"stats_session_count_this_version", "BUCKET_USE_STATS"},
        {"stats_boot_count_this_version", "BUCKET_USE_STATS"},
        {"stats_session_finished_time_stamp", "BUCKET_USE_STATS"},
        {"accumulative_session_time", "BUCKET_USE_STATS"},
        {"total_number_of_plays", "BUCKET_USE_STATS"},
        {"interstitials_watched", "BUCKET_USE_STATS"},
        {"current_install_version", "BUCKET_USE_STATS"},
        {"original_install_version", "BUCKET_USE_STATS"},
        {"MUSIC_ENABLED", "Audio"},
        {"SFX_ENABLED", "Audio"},
        {"haptic_enabled", "BUCKET_HAPTIC_MANAGER"},
        {"test_a", "TEST_BUCKET"},
    };
    for (const auto& o : owners) {
        SCOPED_TRACE(o.key);
        ASSERT_NE(m_store->GetBucketForKey(o.key), nullptr);
        EXPECT_EQ(m_store->GetBucketForKey(o.key)->GetBucketKey(), o.bucket);
    }
    EXPECT_EQ(m_store->GetBucketForKey("progress_manager_level"), nullptr);
    // One character more than a registered key: the lookup wants the whole key and does not match
    // by prefix.
    EXPECT_EQ(m_store->GetBucketForKey("stats_boot_count_"), nullptr);
}

// Both delegate buckets claim TEST_BUCKET. Without the replace flag the second is dropped with one
// warning and its value key is never registered, so the count stays at five. With the flag the new
// bucket takes over, and since SameKeyBucket registers just its own key, test_a no longer has an
// owner.
TEST_F(SaveStore, ATakenBucketKeyKeepsTheFirstBucketUnlessReplacing) {
    savetest::TestDelegate<savetest::TestBucket, savetest::SameKeyBucket> twice;
    // In place before Initialise, because the warning about the taken key is logged there.
    LogCapture log;
    SaveDataManager store;
    store.Initialise(&twice);
    EXPECT_EQ(store.Buckets().size(), std::size(BUCKET_KEYS));
    EXPECT_NE(store.GetBucketForKey("test_a"), nullptr);
    EXPECT_EQ(store.GetBucketForKey(savetest::SameKeyBucket::VALUE_KEY), nullptr);
    EXPECT_EQ(log.Warnings().size(), 1u);

    // Replacing after the keys are registered drops the old bucket's keys with it.
    store.AddBucket(std::make_unique<savetest::SameKeyBucket>(), true);
    EXPECT_EQ(store.Buckets().size(), std::size(BUCKET_KEYS));
    EXPECT_EQ(store.Buckets().back()->GetBucketKey(), "TEST_BUCKET");
    EXPECT_EQ(store.GetBucketForKey("test_a"), nullptr);
    // The write finds no owner and is dropped, so the read after it gives the caller's default and
    // not 1.
    store.SetInt("test_a", {}, 1);
    EXPECT_EQ(store.GetInt("test_a", {}, -1), -1);
}

// An absent value reads as the caller's default, or as 0 for an integer when none is given. Save
// reports success although there is nothing to write, and leaves no entries behind.
TEST_F(SaveStore, FirstStartIsEmptyAndWritesNothing) {
    EXPECT_EQ(m_store->GetInt("stats_boot_count"), 0);
    EXPECT_EQ(m_store->GetInt("stats_boot_count", {}, 5), 5);
    EXPECT_EQ(m_store->GetLong("stats_install_time", {}, 12), 12);
    EXPECT_EQ(m_store->GetString("vendor_id", {}, "none"), "none");
    EXPECT_TRUE(m_store->GetBool("MUSIC_ENABLED", {}, true));
    EXPECT_TRUE(m_store->Save());
    for (std::string_view key : BUCKET_KEYS) EXPECT_FALSE(gp::Prefs::HasKey(key)) << key;
}

TEST_F(SaveStore, ValuesSurviveAReopenOfTheStoreFile) {
    const savetest::TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    ASSERT_TRUE(gp::Prefs::Open(file));
    // The manager from SetUp was initialised on the in-memory store, so a new one is made now that
    // the file is open.
    Restart();
    m_store->SetInt("stats_boot_count", {}, 7);
    m_store->SetBool("MUSIC_ENABLED", {}, true);
    m_store->SetBool("SFX_ENABLED", {}, false);
    m_store->SetFloat("test_a", {}, 0.5f);
    m_store->SetFloat("test_b", {}, 3.0f);
    m_store->SetLong("stats_install_time", {}, 1700000000123);
    // The extremes of the 32-bit and 64-bit types are included because they are the first to break
    // if a value passes through a float or a narrower type.
    m_store->SetLong("accumulative_session_time", {}, std::numeric_limits<std::int64_t>::min());
    m_store->SetString("vendor_id", {}, "abc \xc3\xa9\n\"");
    m_store->SetInt("stats_session_count", {}, std::numeric_limits<std::int32_t>::min());
    m_store->SetInt("stats_boot_count_this_version", {}, std::numeric_limits<std::int32_t>::max());
    m_store->SetFloat("stats_session_count_this_version", {}, 0.1f);
    ASSERT_TRUE(m_store->Save());
    // Closing and opening again makes the second half read from the file and not from memory.
    gp::Prefs::Close();

    ASSERT_TRUE(gp::Prefs::Open(file));
    Restart();
    EXPECT_EQ(m_store->GetInt("stats_boot_count"), 7);
    EXPECT_TRUE(m_store->GetBool("MUSIC_ENABLED", {}, false));
    EXPECT_FALSE(m_store->GetBool("SFX_ENABLED", {}, true));
    EXPECT_EQ(m_store->GetFloat("test_a"), 0.5f);
    // A whole float is stored as the number 3 and comes back as an integer.
    EXPECT_EQ(m_store->GetBucketForKey("test_b")->Data().at("test_b"), JsonValue(3));
    EXPECT_EQ(m_store->GetFloat("test_b"), 3.0f);
    EXPECT_EQ(m_store->GetLong("stats_install_time"), 1700000000123);
    EXPECT_EQ(m_store->GetLong("accumulative_session_time"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(m_store->GetString("vendor_id"), "abc \xc3\xa9\n\"");
    // The default of 1 differs from the stored value and from zero, so a lost entry cannot pass.
    EXPECT_EQ(m_store->GetInt("stats_session_count", {}, 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(m_store->GetInt("stats_boot_count_this_version"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(m_store->GetFloat("stats_session_count_this_version"), 0.1f);
}

// Each row puts one value under test_a and reads it through all five getters. The defaults are
// chosen to show whether a getter converted the value or gave up: a GetLong result of -1 means the
// value was no text, while 0 means it was a text that holds no valid 64-bit integer.
TEST_F(SaveStore, TypedReadsOfHeldValues) {
    const struct {
        const char* what;
        JsonValue held;
        // Just a 32-bit integer is accepted; numeric text and even a whole 64-bit value give the
        // default.
        std::int32_t asInt;    // default -1
        // The most lenient getter: integers of both sizes, floats and numeric text convert, and
        // "12x" is refused as a whole instead of being read as 12.
        float asFloat;         // default -1
        // Longs are held as text, so even the integer 5 gives the default. Blanks around the
        // digits are accepted, as the negative row shows.
        std::int64_t asLong;   // default -1
        const char* asString;  // default "def"
        // An integer is true when it equals 1, so 5 reads as false.
        bool asBool;           // default true
    } cases[] = {
        {"int", JsonValue(5), 5, 5.0f, -1, "def", false},
        {"int 1", JsonValue(1), 1, 1.0f, -1, "def", true},
        {"long", JsonValue(std::int64_t{1} << 40), -1, 1099511627776.0f, -1, "def", true},
        {"float", JsonValue(2.5f), -1, 2.5f, -1, "def", true},
        {"long text", JsonValue("123"), -1, 123.0f, 123, "123", true},
        {"negative text", JsonValue(" -9223372036854775808 "), -1, -9223372036854775808.0f,
         std::numeric_limits<std::int64_t>::min(), " -9223372036854775808 ", true},
        {"float text", JsonValue("2.5"), -1, 2.5f, 0, "2.5", true},
        // A float that is not finite is stored as its text.
        {"infinity text", JsonValue("-Infinity"), -1, -std::numeric_limits<float>::infinity(), 0, "-Infinity",
         true},
        {"12x", JsonValue("12x"), -1, -1.0f, 0, "12x", true},
        {"too long", JsonValue("9223372036854775808"), -1, 9223372036854775808.0f, 0, "9223372036854775808",
         true},
        {"empty text", JsonValue(""), -1, -1.0f, 0, "", true},
        {"bool", JsonValue(true), -1, -1.0f, -1, "def", true},
        {"null", JsonValue(nullptr), -1, -1.0f, -1, "def", true},
        {"object", JsonValue(JsonObject{}), -1, -1.0f, -1, "def", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_store->SetValue("test_a", {}, c.held);
        EXPECT_EQ(m_store->GetInt("test_a", {}, -1), c.asInt);
        EXPECT_EQ(m_store->GetFloat("test_a", {}, -1.0f), c.asFloat);
        EXPECT_EQ(m_store->GetLong("test_a", {}, -1), c.asLong);
        EXPECT_EQ(m_store->GetString("test_a", {}, "def"), c.asString);
        EXPECT_EQ(m_store->GetBool("test_a", {}, true), c.asBool);
    }
}

// Key and sub key are joined without a separator, so "test_a" with "Speed" is stored as
// "test_aSpeed". An empty sub key is the same as none, which is why three writes leave two entries
// and the 5 replaces the 4.
TEST_F(SaveStore, SubKeyIsAppendedToTheKey) {
    m_store->SetInt("test_a", "Speed", 3);
    m_store->SetInt("test_a", {}, 4);
    m_store->SetInt("test_a", "", 5);
    const JsonObject& data = m_store->GetBucketForKey("test_a")->Data();
    EXPECT_EQ(data.size(), 2u);
    EXPECT_EQ(data.at("test_aSpeed"), JsonValue(3));
    EXPECT_EQ(data.at("test_a"), JsonValue(5));
    EXPECT_EQ(m_store->GetInt("test_a", "Speed"), 3);
    // The owning bucket is found by the bare key only.
    EXPECT_EQ(m_store->GetInt("test_aSpeed"), 0);
    // Removes the joined name alone; the value under the bare key stays.
    m_store->DeleteKey("test_a", "Speed");
    EXPECT_EQ(m_store->GetInt("test_a", "Speed", -1), -1);
    EXPECT_EQ(m_store->GetInt("test_a"), 5);
}

// The entries are planted after the manager was initialised, so the fallback must look into the
// preferences at the time of the read. It needs a registered key: "unregistered" has an entry but
// no bucket and gives the default.
TEST_F(SaveStore, AbsentNamesFallBackToTopLevelEntriesExceptLongs) {
    gp::Prefs::SetInt("test_a", 11);
    gp::Prefs::SetString("vendor_id", "top");
    gp::Prefs::SetFloat("stats_boot_count", 1.5f);
    gp::Prefs::SetString("stats_install_time", "77");
    gp::Prefs::SetInt("MUSIC_ENABLED", 0);
    gp::Prefs::SetInt("unregistered", 3);

    EXPECT_EQ(m_store->GetInt("test_a", {}, -1), 11);
    EXPECT_EQ(m_store->GetInt("test_a", "sub", -1), 11);  // the bare key's entry
    EXPECT_EQ(m_store->GetString("vendor_id", {}, "def"), "top");
    EXPECT_EQ(m_store->GetFloat("stats_boot_count", {}, -1.0f), 1.5f);
    EXPECT_FALSE(m_store->GetBool("MUSIC_ENABLED", {}, true));
    // The entry "77" exists and would parse, but longs have no fallback.
    EXPECT_EQ(m_store->GetLong("stats_install_time", {}, -1), -1);
    EXPECT_EQ(m_store->GetInt("unregistered", {}, -1), -1);
    // An entry of another type reads as the caller's default.
    EXPECT_EQ(m_store->GetInt("vendor_id", {}, -1), -1);

    // Once written and saved, the bucket value wins, also after a restart.
    m_store->SetInt("test_a", {}, 12);
    m_store->SetString("vendor_id", {}, "bucket");
    m_store->Save();
    Restart();
    EXPECT_EQ(m_store->GetInt("test_a", {}, -1), 12);
    EXPECT_EQ(m_store->GetString("vendor_id", {}, "def"), "bucket");
    // Saving the bucket does not touch the top-level entry; the bucket value merely hides it.
    EXPECT_EQ(gp::Prefs::GetInt("test_a"), 11);
}

// A save that skips the bucket leaves the planted marker in place, while a save that writes it
// replaces the marker with the whole table. That is why test_a is back after the marker has been
// overwritten, although just test_b was set.
TEST_F(SaveStore, OnlyChangedBucketsAreWritten) {
    m_store->SetInt("test_a", {}, 1);
    m_store->Save();
    // A marker shows whether the next save writes the entry again.
    gp::Prefs::SetString("TEST_BUCKET", "marker");
    m_store->Save();
    EXPECT_EQ(gp::Prefs::GetString("TEST_BUCKET"), "marker");

    // Deleting a name that is not stored changes nothing, and leaves an earlier change pending.
    m_store->DeleteKey("test_a", "absent");
    m_store->Save();
    EXPECT_EQ(gp::Prefs::GetString("TEST_BUCKET"), "marker");
    m_store->SetInt("test_b", {}, 2);
    // Deleting an absent name must not reset the change flag that the write to test_b has just
    // set.
    m_store->DeleteKey("test_a", "absent");
    m_store->Save();
    Restart();
    EXPECT_EQ(m_store->GetInt("test_b"), 2);
    EXPECT_EQ(m_store->GetInt("test_a"), 1);

    // Deleting a stored name is a change.
    m_store->DeleteKey("test_b");
    m_store->Save();
    Restart();
    EXPECT_EQ(m_store->GetInt("test_b", {}, -1), -1);
    EXPECT_EQ(m_store->GetInt("test_a"), 1);
}

// DeleteAll removes the buckets' entries at once and leaves foreign ones such as DisplayLevel. It
// also marks the buckets as changed, including those never written before, so the next save
// creates an entry for all five.
TEST_F(SaveStore, DeleteAllRemovesEveryEntryAndTheNextSaveWritesEmptyTables) {
    m_store->SetInt("test_a", {}, 1);
    m_store->SetInt("stats_boot_count", {}, 2);
    m_store->Save();
    gp::Prefs::SetInt("DisplayLevel", 4);

    m_store->DeleteAll();
    for (std::string_view key : BUCKET_KEYS) EXPECT_FALSE(gp::Prefs::HasKey(key)) << key;
    EXPECT_EQ(gp::Prefs::GetInt("DisplayLevel"), 4);
    EXPECT_EQ(m_store->GetInt("test_a", {}, -1), -1);

    m_store->Save();
    for (std::string_view key : BUCKET_KEYS) {
        std::string error;
        const auto table = BucketRecord::Decode(gp::Prefs::GetString(key), error);
        ASSERT_TRUE(table.has_value()) << key << ": " << error;
        EXPECT_TRUE(table->empty()) << key;
    }
}

TEST_F(SaveStore, WritesUnderUnregisteredKeysChangeNothing) {
    LogCapture log;
    m_store->SetInt("progress_manager_level", {}, 3);
    m_store->SetString("nobody", "sub", "x");
    m_store->DeleteKey("nobody");
    // One error for each of the three calls; a delete under an unknown key counts like a write.
    EXPECT_EQ(log.Errors().size(), 3u);
    for (const auto& bucket : m_store->Buckets()) {
        EXPECT_FALSE(bucket->NeedsSaveToDisk()) << bucket->GetBucketKey();
        EXPECT_TRUE(bucket->Data().empty());
    }
    EXPECT_EQ(m_store->GetInt("progress_manager_level", {}, -1), -1);
}

// The planted text is a plain table. 3000000000 lies above the 32-bit maximum of 2147483647, so it
// is held as a 64-bit integer that GetInt refuses and GetFloat converts.
TEST_F(SaveStore, ValuesOfAnUnusableTypeReadAsTheDefaultWithAWarning) {
    gp::Prefs::SetString("TEST_BUCKET", R"({"test_a":2.5, "test_b":3000000000})");
    Restart();
    LogCapture log;
    EXPECT_EQ(m_store->GetInt("test_a", {}, -1), -1);
    EXPECT_EQ(m_store->GetInt("test_b", {}, -1), -1);
    EXPECT_EQ(m_store->GetFloat("test_b"), 3e9f);
    // Two warnings from the two GetInt calls; the float read adds none.
    EXPECT_EQ(log.Warnings().size(), 2u);
}

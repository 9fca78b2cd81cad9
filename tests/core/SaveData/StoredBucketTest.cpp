/*
 * Checks the stored form of a bucket: a JSON record whose data field is the table's JSON text,
 * compressed with gzip and encoded as Base64, or the bare table when compressing fails. Tests
 * plant an entry in gp::Prefs, then load it through a manager or a single bucket, so the entry
 * must be in place before Initialise or LoadFromDisk runs. They also follow what happens to
 * entries that cannot be read and tables that are too large: such a bucket must neither lose
 * stored data nor keep the others from loading and saving.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SaveData/Base64.h"
#include "core/SaveData/BucketAudio.h"
#include "core/SaveData/BucketUseStats.h"
#include "core/SaveData/GZip.h"
#include "core/SaveData/JsonSerializer.h"
#include "core/SaveData/SaveDataManager.h"
#include "tests/core/SaveData/SaveDataTestBuckets.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"

using namespace LMCore::SaveData;
using savetest::LogCapture;

namespace {

// Makes no manager in its setup, unlike the store's fixture, because the tests here plant entries
// first.
class StoredBucket : public savetest::FreshPrefs {};

// Builds a record around any bytes, valid table or not, so a test can place the damage inside the
// compressed part while the layers around it stay correct.
std::string CompressedRecordOf(std::string_view tableText) {
    return R"({"compressed":true, "data":")" + Base64::Encode(*GZip::Compress(tableText)) +
           R"(", "version":"0.0.1.0"})";
}

// Returns a copy, because the object belongs to the local value. A text that is no object gives an
// empty table, which the caller's size check then reports.
JsonObject DecodeObject(std::string_view text) {
    bool ok = false;
    JsonValue value = JsonSerializer::JsonDecode(text, ok);
    EXPECT_TRUE(ok) << text;
    const JsonObject* object = value.As<JsonObject>();
    return object ? *object : JsonObject{};
}

}  // namespace

// The keys are set in a different order and with five setters to show what each leaves in the
// text: the bool becomes 1, the long becomes a quoted text, and the names come out sorted.
TEST_F(StoredBucket, StoredTextIsTheCompressedRecord) {
    SaveDataManager store;
    store.Initialise(nullptr);
    store.SetInt("stats_boot_count", {}, 7);
    store.SetBool("stats_session_count", {}, true);
    store.SetFloat("stats_session_count_this_version", {}, 0.5f);
    store.SetLong("stats_install_time", {}, 1099511627776);
    store.SetString("current_install_version", {}, "abc");
    ASSERT_TRUE(store.Save());

    const std::string text = gp::Prefs::GetString("BUCKET_USE_STATS");
    const JsonObject record = DecodeObject(text);
    ASSERT_EQ(record.size(), 3u) << text;
    EXPECT_EQ(record.at("version"), JsonValue("0.0.1.0"));
    EXPECT_EQ(record.at("compressed"), JsonValue(true));
    const std::string* data = record.at("data").As<std::string>();
    ASSERT_NE(data, nullptr);
    const std::optional<std::string> gz = Base64::Decode(*data);
    ASSERT_TRUE(gz.has_value());
    // The two bytes that open every gzip stream.
    EXPECT_EQ(gz->substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(
        GZip::Decompress(*gz),
        R"({"current_install_version":"abc", "stats_boot_count":7, "stats_install_time":"1099511627776", )"
        R"("stats_session_count":1, "stats_session_count_this_version":0.5})");
    // The outer record follows the writer's layout too.
    EXPECT_EQ(text, R"({"compressed":true, "data":")" + *data + R"(", "version":"0.0.1.0"})");
    // Buckets that were never changed are not written.
    EXPECT_FALSE(gp::Prefs::HasKey("Audio"));
}

TEST_F(StoredBucket, PlainFormIsReadAndWritten) {
    // Read: an object without "compressed", or with it false, is the table.
    for (const char* text :
         {R"({"test_a":3, "test_b":"x"})", R"({"compressed":false, "test_a":3, "test_b":"x"})"}) {
        SCOPED_TRACE(text);
        gp::Prefs::SetString("TEST_BUCKET", text);
        savetest::TestBucket bucket;
        bucket.LoadFromDisk();
        bool hasKey = false;
        // The default passed in is null, so a value that was not loaded cannot equal the expected
        // one.
        EXPECT_EQ(bucket.GetValue("test_a", JsonValue(), hasKey), JsonValue(3));
        EXPECT_EQ(bucket.GetValue("test_b", JsonValue(), hasKey), JsonValue("x"));
    }
    // Written when compressing fails, and read back.
    LogCapture log;
    // Its compression always fails, so SaveToDisk writes the table without the outer record and
    // logs one warning.
    savetest::PlainBucket plain;
    plain.SetValue("test_a", JsonValue(0.25f));
    plain.SaveToDisk();
    EXPECT_EQ(gp::Prefs::GetString("TEST_BUCKET"), R"({"test_a":0.25})");
    EXPECT_EQ(log.Warnings().size(), 1u);
    // An ordinary TestBucket can read the entry, since both classes use the same bucket key and
    // the reader tells the two forms apart by the content.
    savetest::TestBucket reloaded;
    reloaded.LoadFromDisk();
    bool hasKey = false;
    EXPECT_EQ(reloaded.GetValue("test_a", JsonValue(), hasKey), JsonValue(0.25f));
}

// Each damaged entry leaves its bucket empty with one warning, the other buckets load, and the
// entry stays as it is until that bucket is written again.
TEST_F(StoredBucket, DamagedEntryStartsEmptyAndIsKeptUntilTheBucketIsSaved) {
    // The cases go through the layers from the outside in: the entry's JSON, the types of the
    // record's fields, Base64, gzip and the inflated table. The two size cases are well formed
    // otherwise. A long run of one letter compresses to a short entry that inflates past the
    // limit, and the blanks before {} exceed the length allowed for an entry, so it is the size
    // alone that has them refused.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "garbage{"},
        {"truncated record", CompressedRecordOf(R"({"stats_boot_count":5})").substr(0, 40)},
        {"JSON array", "[1, 2]"},
        {"JSON text", R"("BUCKET")"},
        {"compressed is a text", R"({"compressed":"true", "data":""})"},
        {"compressed is a number", R"({"compressed":1, "stats_boot_count":5})"},
        {"compressed is null", R"({"compressed":null})"},
        {"no data", R"({"compressed":true})"},
        {"data is a number", R"({"compressed":true, "data":5})"},
        {"data is not Base64", R"({"compressed":true, "data":"%%%%"})"},
        {"data is not gzip",
         R"({"compressed":true, "data":")" + Base64::Encode("{\"stats_boot_count\":5}") + "\"}"},
        {"data is not UTF-8", CompressedRecordOf("{\"stats_boot_count\":5, \"x\":\"\xff\"}")},
        {"data is not JSON", CompressedRecordOf("{\"stats_boot_count\":5")},
        {"data is an array", CompressedRecordOf("[5]")},
        {"data is empty", CompressedRecordOf("")},
        {"data inflates past the bound",
         CompressedRecordOf("{\"stats_boot_count\":5, \"x\":\"" +
                            std::string(BucketRecord::MAX_TABLE_BYTES, 'x') + "\"}")},
        {"entry longer than any record", std::string(2 * BucketRecord::MAX_TABLE_BYTES + 1, ' ') + "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the in-memory store, so that entries and kept copies of the previous case do not
        // count in this one.
        gp::Prefs::Close();
        {
            // Writes two good entries first. Audio has to load beside the damaged bucket, and the
            // 9 must not turn up later, since its entry is overwritten below.
            SaveDataManager writer;
            writer.Initialise(nullptr);
            writer.SetInt("MUSIC_ENABLED", {}, 1);
            writer.SetInt("stats_boot_count", {}, 9);
            ASSERT_TRUE(writer.Save());
        }
        const std::string audioText = gp::Prefs::GetString("Audio");
        gp::Prefs::SetString("BUCKET_USE_STATS", c.text);

        // Created after the writer is gone, so the count covers just the store under test.
        LogCapture log;
        SaveDataManager store;
        store.Initialise(nullptr);
        // An ASSERT, because the next line reads the first warning.
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_NE(log.Warnings()[0].find("BUCKET_USE_STATS"), std::string::npos) << log.Warnings()[0];
        EXPECT_TRUE(store.GetBucketByStorageKey("BUCKET_USE_STATS")->Data().empty());
        EXPECT_EQ(store.GetInt("stats_boot_count", {}, -1), -1);
        EXPECT_EQ(store.GetInt("MUSIC_ENABLED", {}, -1), 1);

        // A save of other buckets leaves the damaged entry alone.
        store.SetInt("SFX_ENABLED", {}, 0);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(gp::Prefs::GetString("BUCKET_USE_STATS"), c.text);
        // Shows that the save did write something, so the untouched entry above is not the result
        // of a save that did nothing.
        EXPECT_NE(gp::Prefs::GetString("Audio"), audioText);

        // Saving the damaged bucket keeps the old entry under a key of its own first.
        store.SetInt("stats_boot_count", {}, 1);
        ASSERT_TRUE(store.Save());
        std::string error;
        const auto table = BucketRecord::Decode(gp::Prefs::GetString("BUCKET_USE_STATS"), error);
        ASSERT_TRUE(table.has_value()) << error;
        EXPECT_EQ(table->at("stats_boot_count"), JsonValue(1));
        // Searched by prefix, since the copy's name continues after "damaged-".
        const auto kept = gp::Prefs::Store().KeysStartingWith("BUCKET_USE_STATS.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(gp::Prefs::GetString(kept[0]), c.text);
        // Still the warning from loading; keeping the copy adds none.
        EXPECT_EQ(log.Warnings().size(), 1u);

        // Kept once: the next save has nothing damaged to keep.
        store.SetInt("stats_boot_count", {}, 2);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(gp::Prefs::Store().KeysStartingWith("BUCKET_USE_STATS.damaged-").size(), 1u);
    }
}

TEST_F(StoredBucket, RecordWithWrappedBase64Loads) {
    std::string record = CompressedRecordOf(R"({"stats_boot_count":41})");
    // A JSON "\n" after every 8 characters of the Base64 text.
    const std::size_t data = record.find("\"data\":\"") + 8;
    // Each step passes 8 characters of Base64 and the 2 just inserted, so at grows by 10, and end
    // moves by 2 because the closing quote has shifted. With the data starting at 40, the breaks
    // go in at 48, 58 and 68. JSON decoding turns them into real newlines, which the Base64
    // decoder has to skip.
    for (std::size_t at = data + 8, end = record.find('"', data); at < end; at += 10, end += 2)
        record.insert(at, "\\n");
    gp::Prefs::SetString("BUCKET_USE_STATS", record);
    LogCapture log;
    SaveDataManager store;
    store.Initialise(nullptr);
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(store.GetInt("stats_boot_count", {}, -1), 41);
}

TEST_F(StoredBucket, TableTooLargeToStoreIsNotWrittenAndTheOthersSave) {
    SaveDataManager store;
    store.Initialise(nullptr);
    store.SetInt("stats_boot_count", {}, 3);
    ASSERT_TRUE(store.Save());
    const std::string stored = gp::Prefs::GetString("BUCKET_USE_STATS");

    LogCapture log;
    // The text alone is as long as the limit, so with its key, quotes and braces the table is over
    // it.
    store.SetString("stats_boot_count", {}, std::string(BucketRecord::MAX_TABLE_BYTES, 'x'));
    store.SetInt("SFX_ENABLED", {}, 0);
    // The save counts as successful although one bucket was left out; the error log is what tells
    // of it.
    EXPECT_TRUE(store.Save());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("BUCKET_USE_STATS"), std::string::npos) << log.Errors()[0];
    // The last good entry stays, so a restart would still find the value 3.
    EXPECT_EQ(gp::Prefs::GetString("BUCKET_USE_STATS"), stored);
    EXPECT_EQ(gp::Prefs::GetInt("SFX_ENABLED", -1), -1) << "not a top-level entry";
    std::string error;
    EXPECT_EQ(BucketRecord::Decode(gp::Prefs::GetString("Audio"), error)->at("SFX_ENABLED"), JsonValue(0));

    // Said once, and written as soon as it fits again.
    EXPECT_TRUE(store.Save());
    // The oversized bucket is still unsaved here, but the second attempt does not log the error
    // again.
    EXPECT_EQ(log.Errors().size(), 1u);
    store.SetInt("stats_boot_count", {}, 4);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(BucketRecord::Decode(gp::Prefs::GetString("BUCKET_USE_STATS"), error)->at("stats_boot_count"),
              JsonValue(4));
}

// The entry is an integer where a text is expected. Loading warns and leaves it alone; the first
// save of the bucket then replaces it with a text record.
TEST_F(StoredBucket, EntryOfAnotherTypeStartsEmpty) {
    gp::Prefs::SetInt("BUCKET_USE_STATS", 5);
    LogCapture log;
    SaveDataManager store;
    store.Initialise(nullptr);
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(gp::Prefs::GetInt("BUCKET_USE_STATS"), 5);
    store.SetInt("stats_boot_count", {}, 1);
    store.Save();
    EXPECT_EQ(store.GetInt("stats_boot_count"), 1);
    EXPECT_FALSE(gp::Prefs::GetString("BUCKET_USE_STATS").empty());
}

// Having nothing stored is the normal state of a first start, so unlike a damaged entry it must
// not log a warning.
TEST_F(StoredBucket, MissingOrEmptyEntryIsQuietlyEmpty) {
    gp::Prefs::SetString("Audio", "");
    LogCapture log;
    SaveDataManager store;
    store.Initialise(nullptr);
    EXPECT_TRUE(log.Warnings().empty());
    for (const auto& bucket : store.Buckets()) EXPECT_TRUE(bucket->Data().empty()) << bucket->GetBucketKey();
}

// The real program, run headless on a data folder: the usage statistics it leaves in the save file,
// and a damaged bucket that starts empty without stopping the start-up or touching the others.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/SaveData/Base64.h"
#include "core/SaveData/GZip.h"
#include "core/SaveData/JsonSerializer.h"
#include "core/SaveData/SaveDataManager.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/persistence/ProjectSaveDataInterface.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/support/EngineFixture.h"

using LMCore::SaveData::JsonObject;
using LMCore::SaveData::JsonSerializer;
using LMCore::SaveData::JsonValue;

namespace {

// The buckets that must come through the damaged start unchanged. They are walked twice, once to
// take a copy before the third run and once to compare after it, so BUCKET_USE_STATS, the entry
// that gets damaged, must stay out of this list.
const char* const OTHER_BUCKETS[] = {"BUCKET_DEVICE", "Audio", "BUCKET_HAPTIC_MANAGER",
                                     "BUCKET_GAMEPLAYSUBMODULE", "BUCKET_GAMEPLAY"};

// Each call is a process of its own that ends after five frames, so two runs share nothing but the
// files in `dir`. The two environment entries pick the null output of OpenAL Soft and the dummy
// audio driver of SDL, so a machine without a sound device can run it.
gp::test::ProcessResult RunGame(const gp::test::TempDir& dir) {
    return gp::test::RunProcess(gp::test::GlitterpotExe(),
                                {"--headless", "--frames", "5", "--data-dir", dir.Path().string()},
                                {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"});
}

// Matches the level in brackets with the space after it, anywhere in the line. A file that cannot
// be opened gives the same empty list as a log without such lines.
std::vector<std::string> LogLines(const std::filesystem::path& file, const std::string& level) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (line.find("[" + level + "] ") != std::string::npos) out.push_back(line);
    }
    return out;
}

// The stored record of the usage statistics, decoded step by step as a reader of the save file
// would: outer JSON, Base64, gzip, the table's JSON.
JsonObject UseStatsTable(const std::filesystem::path& file) {
    gp::PrefStore prefs(file);
    EXPECT_TRUE(prefs.HasKey("BUCKET_USE_STATS"));
    bool ok = false;
    // `record` and `data` below point into this value, so it stays a named local until the
    // function returns.
    const JsonValue outer = JsonSerializer::JsonDecode(prefs.GetString("BUCKET_USE_STATS"), ok);
    const JsonObject* record = outer.As<JsonObject>();
    // ADD_FAILURE with an explicit return, because the ASSERT macros of GoogleTest only work in
    // functions that return void.
    if (!ok || !record) {
        ADD_FAILURE() << "the record is not a JSON object";
        return {};
    }
    // The size is checked as well as the three fields, since an extra field would not disturb the
    // lookups below.
    EXPECT_EQ(record->size(), 3u);
    EXPECT_EQ(record->at("version"), JsonValue("0.0.1.0"));
    EXPECT_EQ(record->at("compressed"), JsonValue(true));
    const std::string* data = record->at("data").As<std::string>();
    if (!data) {
        ADD_FAILURE() << "\"data\" is not text";
        return {};
    }
    const auto gzip = LMCore::SaveData::Base64::Decode(*data);
    // A gzip stream begins with the bytes 1f 8b. The size test comes first so that both can be
    // indexed.
    if (!gzip || gzip->size() < 2 || (*gzip)[0] != '\x1f' || (*gzip)[1] != '\x8b') {
        ADD_FAILURE() << "\"data\" is not Base64 of a gzip stream";
        return {};
    }
    const auto json = LMCore::SaveData::GZip::Decompress(*gzip);
    if (!json) {
        ADD_FAILURE() << "the gzip stream does not decompress";
        return {};
    }
    const JsonValue table = JsonSerializer::JsonDecode(*json, ok);
    EXPECT_TRUE(ok) << *json;
    // A table that is not an object comes back empty, so the caller's comparisons fail by value
    // and the test runs on.
    return table.As<JsonObject>() ? *table.As<JsonObject>() : JsonObject{};
}

TEST(StartupEndToEnd, UsageStatisticsCountBootsAndADamagedBucketStartsEmpty) {
    const gp::test::TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    const auto log = dir / "glitterpot.log";

    auto run = RunGame(dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    JsonObject stats = UseStatsTable(file);
    EXPECT_EQ(stats["stats_boot_count"], JsonValue(1));
    EXPECT_EQ(stats["original_install_version"], JsonValue("0.0.1.0"));
    // Copied out, because `stats` is replaced after the second run and the two times are compared
    // there.
    const JsonValue installTime = stats["stats_install_time"];
    EXPECT_TRUE(installTime.Is<std::string>()) << "a long is stored as decimal text";
    EXPECT_TRUE(LogLines(log, "error").empty()) << run.output;

    run = RunGame(dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    stats = UseStatsTable(file);
    EXPECT_EQ(stats["stats_boot_count"], JsonValue(2));
    EXPECT_EQ(stats["original_install_version"], JsonValue("0.0.1.0"));
    EXPECT_EQ(stats["current_install_version"], JsonValue("0.0.1.0"));
    EXPECT_EQ(stats["stats_install_time"], installTime) << "the install time is recorded once";

    // Values in every other bucket, then garbage in place of the usage statistics.
    {
        // The inner scope ends with the preferences closed, so the blocks after it open the file
        // by themselves. Open has to come before the store is initialised, and Save before Close.
        ASSERT_TRUE(gp::Prefs::Open(file));
        ProjectSaveDataInterface project;
        LMCore::SaveData::SaveDataManager store;
        store.Initialise(&project);
        // The calls name only a key and the store picks the bucket: MUSIC_ENABLED lands in "Audio"
        // and progress_manager_level in "BUCKET_GAMEPLAYSUBMODULE", which the end of the test
        // reads back.
        store.SetString("vendor_id", {}, "vendor");
        store.SetBool("MUSIC_ENABLED", {}, false);
        store.SetBool("haptic_enabled", {}, false);
        store.SetInt("progress_manager_level", {}, 12);
        store.SetInt("sample_ley", {}, 1);
        ASSERT_TRUE(store.Save());
        gp::Prefs::Close();
    }
    std::map<std::string, std::string> before;
    {
        gp::PrefStore prefs(file);
        // Only this entry is overwritten. The copies are taken after it, so they show the other
        // buckets just as the third run finds them.
        prefs.SetString("BUCKET_USE_STATS", "garbage, not a record {");
        ASSERT_TRUE(prefs.Flush());
        for (const char* key : OTHER_BUCKETS) before[key] = prefs.GetString(key);
    }

    run = RunGame(dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The run before serves as the baseline, so warnings that come with the machine cancel out: if
    // the second run logged one, the third must log two.
    const auto warnings = LogLines(log, "warning");
    const auto earlierWarnings = LogLines(dir / "glitterpot.previous.log", "warning");
    EXPECT_EQ(warnings.size(), earlierWarnings.size() + 1) << run.output;
    int aboutTheBucket = 0;
    // Adds 0 or 1 per line, so it counts lines and not occurrences. The quotes are part of the
    // search text.
    for (const auto& line : warnings)
        aboutTheBucket += line.find("\"BUCKET_USE_STATS\"") != std::string::npos;
    EXPECT_EQ(aboutTheBucket, 1) << run.output;

    stats = UseStatsTable(file);
    // Had the two earlier boots survived, this would be 3.
    EXPECT_EQ(stats["stats_boot_count"], JsonValue(1)) << "the bucket started empty";
    gp::PrefStore prefs(file);
    // Compares the stored text itself, not the decoded tables, so even a record rewritten with
    // equal values but different text would fail.
    for (const char* key : OTHER_BUCKETS) EXPECT_EQ(prefs.GetString(key), before[key]) << key;
    const auto gameplay = startuptest::StoredTable(file, "BUCKET_GAMEPLAYSUBMODULE");
    const auto audio = startuptest::StoredTable(file, "Audio");
    ASSERT_TRUE(gameplay && audio);
    EXPECT_EQ(gameplay->at("progress_manager_level"), JsonValue(12));
    // The false set above is stored as the number 0.
    EXPECT_EQ(audio->at("MUSIC_ENABLED"), JsonValue(0));
}

}  // namespace

namespace {

// What the engine says before the log file exists (here: a damaged save file moved aside) still
// reaches the file.
TEST(StartupEndToEnd, EarlyEngineLinesReachTheLogFile) {
    gp::test::TempDir dir;
    // Written before the game starts, under the name it uses for its save file, so the very first
    // opening meets it.
    dir.Write("prefs.sqlite3", "this is not a database, just some bytes to look damaged");
    const auto run = RunGame(dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    bool movedAside = false;
    // The word is accepted at either level: the test fixes that the message reaches the file, not
    // how severe it is.
    for (const std::string& line : LogLines(dir / "glitterpot.log", "warning")) {
        movedAside |= line.find("corrupt") != std::string::npos;
    }
    for (const std::string& line : LogLines(dir / "glitterpot.log", "error")) {
        movedAside |= line.find("corrupt") != std::string::npos;
    }
    EXPECT_TRUE(movedAside) << run.output;
}

}  // namespace

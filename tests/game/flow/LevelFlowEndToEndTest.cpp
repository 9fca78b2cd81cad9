// The real game, headless, played by its built-in player: progress across runs, the loop past the
// last picture, a kill in the middle of a level, screenshots at chosen frames, and the gallery of
// finished pictures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/SaveData/Base64.h"
#include "core/SaveData/GZip.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Image.h"
#include "game/flow/PictureGallery.h"
#include "tests/support/EngineFixture.h"

namespace {

using gp::test::RunProcess;

// Each entry is a whole NAME=value string. The kill test hands these strings straight to putenv,
// which keeps the pointer it is given, so they have to stay alive and unchanged until the exec.
const std::vector<std::string> QUIET = {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};

// The fixed options come first and the test's own follow. Two runs given the same TempDir share
// one store, which is how a later run finds the progress of an earlier one.
std::vector<std::string> Args(const gp::test::TempDir& data, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--data-dir", data.Path().string(), "--assets-dir",
                                     std::string(GP_SOURCE_DIR) + "/assets"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// One value of the store, as text; "" when absent.
std::string Stored(const std::filesystem::path& store, const std::string& key) {
    // Starts as null so the close at the end is a no-op when no handle was made. SQLite usually
    // hands back a handle even when opening fails, so the close stands outside the if.
    sqlite3* db = nullptr;
    std::string value;
    // Opened read-only and without the create flag, so a missing store fails to open and reads as
    // "" instead of leaving a new empty file behind.
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // If the table does not exist, st stays null, the step below does not report a row, and
        // the value stays "".
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // SQLite owns the returned text only until the statement is stepped again or finalized, so
        // it is copied into value before the finalize.
        if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// Returns the first row of the check: "ok" for a sound database, otherwise the first problem
// found. A store that cannot be opened gives "", which also fails a comparison with "ok".
std::string IntegrityCheck(const std::filesystem::path& store) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// The table of a bucket record, as JSON text.
std::string BucketTable(const std::filesystem::path& store, const std::string& bucket) {
    // Kept in a named variable because the match below holds iterators into this string.
    const std::string record = Stored(store, bucket);
    std::smatch m;
    // The capture runs to the next quote, which Base64 text cannot contain. A record without such
    // a field is returned as it is, so a failed comparison prints what was stored.
    if (!std::regex_search(record, m, std::regex("\"data\":\"([^\"]*)\""))) return record;
    // Undoes the encoding from the outside in: Base64 first, then gzip. If either step fails the
    // result is "".
    const auto gz = LMCore::SaveData::Base64::Decode(m[1].str());
    const auto table = gz ? LMCore::SaveData::GZip::Decompress(*gz) : std::nullopt;
    return table ? *table : "";
}

// Returns the lines that contain the given text, in output order and without their newlines. A
// last line with no newline counts too: for "a\nb" the second search finds nothing, end becomes 3,
// start becomes 4 and the loop stops.
std::vector<std::string> Lines(const std::string& output, const std::string& containing) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        if (line.find(containing) != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

// Both runs get identical arguments, so only the store they share can make the second one play
// level 2. The saved level counts from 0 and DisplayLevel from 1, hence 1 and "2" after the first
// run, then 2 and "3" after the second.
TEST(LevelFlowEndToEnd, ProgressIsSavedAtEachCompletionAndTheNextRunPlaysOn) {
    gp::test::TempDir data;
    const auto store = data / "prefs.sqlite3";
    const auto first =
        RunProcess(gp::test::GlitterpotExe(), Args(data, {"--autoplay", "--levels", "1"}), QUIET);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("index 0, scene Avocado"), std::string::npos) << first.output;
    EXPECT_EQ(BucketTable(store, "BUCKET_GAMEPLAYSUBMODULE"), "{\"progress_manager_level\":1}");
    EXPECT_EQ(Stored(store, "DisplayLevel"), "2");

    const auto second =
        RunProcess(gp::test::GlitterpotExe(), Args(data, {"--autoplay", "--levels", "1"}), QUIET);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("level complete: level 2, index 1, scene Balloons"), std::string::npos)
        << second.output;
    EXPECT_EQ(BucketTable(store, "BUCKET_GAMEPLAYSUBMODULE"), "{\"progress_manager_level\":2}");
    EXPECT_EQ(Stored(store, "DisplayLevel"), "3");
}

TEST(LevelFlowEndToEnd, ThirtySevenLevelsLoopBackAndLeaveNothingBehind) {
    gp::test::TempDir data;
    const auto run =
        RunProcess(gp::test::GlitterpotExe(), Args(data, {"--autoplay", "--levels", "37"}), QUIET);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    const auto completed = Lines(run.output, "level complete: ");
    ASSERT_EQ(completed.size(), 37u);
    EXPECT_NE(completed.front().find("level 1, index 0, scene Avocado"), std::string::npos)
        << completed.front();
    EXPECT_NE(completed[35].find("level 36, index 35, scene ZigZags"), std::string::npos) << completed[35];
    // Index 36 is past the catalogue: the loop buffer of the Main scene (all 36) starts it again.
    EXPECT_NE(completed.back().find("level 37, index 36, scene Avocado"), std::string::npos)
        << completed.back();
    // Every finished picture is an entry of the gallery, the second Avocado a second one (a
    // headless run draws nothing, so they have no thumbnails).
    const auto entries = PictureGallery::Parse(Stored(data / "prefs.sqlite3", "GalleryPictures"));
    ASSERT_EQ(entries.size(), 37u);
    EXPECT_EQ(entries.front().file, "1-Avocado.png");
    EXPECT_EQ(entries.back().file, "37-Avocado.png");
    EXPECT_EQ(entries.back().name, "Avocado");

    // Before each level: the entity, static collider and scene object counts of the first.
    const auto requests = Lines(run.output, "level flow: requesting level index");
    ASSERT_EQ(requests.size(), 37u);
    const std::regex counts("with (\\d+) entities, (\\d+) static colliders, (\\d+) scene objects");
    std::smatch m0;
    ASSERT_TRUE(std::regex_search(requests.front(), m0, counts)) << requests.front();
    for (const std::string& line : requests) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, counts)) << line;
        EXPECT_EQ(m[1].str(), m0[1].str()) << line;
        EXPECT_EQ(m[2].str(), m0[2].str()) << line;
        EXPECT_EQ(m[3].str(), m0[3].str()) << line;
    }
}

TEST(LevelFlowEndToEnd, AKillInTheMiddleOfALevelResumesAtThatLevel) {
    gp::test::TempDir data;
    const auto store = data / "prefs.sqlite3";
    // Play on without end; kill the game once it is well into the second level.
    int fds[2];
    // The pipe is made before the fork so that both processes hold its ends. The child writes the
    // game's output into it and the parent reads it.
    ASSERT_EQ(pipe(fds), 0);
    const std::string exe = gp::test::GlitterpotExe();
    const auto args = Args(data, {"--autoplay"});
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard output and error both go into the pipe, so the parent sees the log lines
        // whichever stream carries them.
        dup2(fds[1], 2);
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        for (const auto& e : QUIET) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only if execv failed. _exit ends the child without running the exit handlers or
        // flushing the buffers it inherited from the test process.
        _exit(127);
    }
    // The parent has to give up its own write end. Otherwise read would never report the end of
    // the output, and a game that exits early would leave the loop below waiting.
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    // Mid-level: the player pours the second layer of the second level.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        // The search covers all output so far, because one read may end in the middle of a line.
        // The layer 1 text only counts after this position, since the first level pours a layer 1
        // as well.
        const std::size_t second = output.find("requesting level index 1");
        if (second != std::string::npos &&
            output.find("autoplay: pouring layer 1", second) != std::string::npos)
            break;
    }
    // SIGKILL cannot be caught, so the game gets no chance to save on its way out. What the store
    // holds was written earlier.
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the process is really gone before the store is opened below.
    waitpid(pid, &status, 0);
    close(fds[0]);
    // A game that exited by itself also ends the read loop, but then the status shows a normal
    // exit and the test stops here.
    ASSERT_TRUE(WIFSIGNALED(status)) << output;
    EXPECT_EQ(IntegrityCheck(store), "ok");
    // Still the values of the first completion: the half-played second level has added nothing.
    EXPECT_EQ(BucketTable(store, "BUCKET_GAMEPLAYSUBMODULE"), "{\"progress_manager_level\":1}");
    EXPECT_EQ(Stored(store, "DisplayLevel"), "2");

    const auto again = RunProcess(exe, Args(data, {"--autoplay", "--levels", "1"}), QUIET);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("level complete: level 2, index 1, scene Balloons"), std::string::npos)
        << again.output;
}

// The display level and the saved level index, as the next start reads them (a journal left by a
// kill is rolled back first).
std::pair<int, std::string> NextStartReads(const std::filesystem::path& store) {
    gp::PrefStore prefs(store);
    const std::string record = prefs.GetString("BUCKET_GAMEPLAYSUBMODULE");
    std::smatch m;
    std::string table;
    if (std::regex_search(record, m, std::regex("\"data\":\"([^\"]*)\""))) {
        const auto gz = LMCore::SaveData::Base64::Decode(m[1].str());
        const auto text = gz ? LMCore::SaveData::GZip::Decompress(*gz) : std::nullopt;
        table = text ? *text : "?";
    }
    return {prefs.GetInt("DisplayLevel", 1), table};
}

TEST(LevelFlowEndToEnd, AKillAtAnyPointOfTheLevelCompleteFrameLeavesBothNumbersOldOrBothNew) {
    const std::pair<int, std::string> before{1, ""};
    const std::pair<int, std::string> after{2, "{\"progress_manager_level\":1}"};
    // A run to the end of that frame counts the save file's operations in it.
    gp::test::TempDir whole;
    const auto counted = RunProcess(GP_CHILD_level_complete_child, {whole.Path().string()});
    ASSERT_EQ(counted.exitCode, 0) << counted.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(counted.output, m, std::regex("operations (\\d+)"))) << counted.output;
    const int operations = std::stoi(m[1].str());
    ASSERT_GT(operations, 0);
    EXPECT_EQ(NextStartReads(whole / "prefs.sqlite3"), after);

    // Killed before each of them in turn; the run above is the one killed after the last.
    int old = 0, now = 0;
    for (int k = 1; k <= operations; ++k) {
        SCOPED_TRACE("killed before operation " + std::to_string(k) + " of " + std::to_string(operations));
        gp::test::TempDir data;
        const auto killed =
            RunProcess(GP_CHILD_level_complete_child, {data.Path().string(), std::to_string(k)});
        ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
        const auto pair = NextStartReads(data / "prefs.sqlite3");
        if (pair == before) {
            ++old;
        } else {
            EXPECT_EQ(pair, after) << "display level " << pair.first << ", " << pair.second;
            ++now;
        }
    }
    EXPECT_GT(old, 0) << "a kill before the commit keeps the old pair";
    RecordProperty("operations", operations);
    RecordProperty("killsLeavingTheNewPair", now);
}

TEST(LevelFlowEndToEnd, DamagedProgressIsCheckedAndNothingWrappedIsSaved) {
    struct Case {
        int storedIndex, storedDisplay;
        std::string played;  // the completed level's line
        int savedIndex, savedDisplay;
    };
    const Case cases[] = {
        {-5, 3, "level complete: level 3, index 0, scene Avocado", 1, 4},
        {2147483647, 2147483647, "level complete: level 20, index 19, scene Jungle", 20, 21},
        {5, -7, "level complete: level 6, index 5, scene Cactus", 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedIndex) + ", " + std::to_string(c.storedDisplay));
        gp::test::TempDir data;
        const auto store = data / "prefs.sqlite3";
        {
            gp::PrefStore prefs(store);
            const std::string table = "{\"progress_manager_level\":" + std::to_string(c.storedIndex) + "}";
            prefs.SetString("BUCKET_GAMEPLAYSUBMODULE",
                            R"({"compressed":true, "data":")" +
                                LMCore::SaveData::Base64::Encode(*LMCore::SaveData::GZip::Compress(table)) +
                                R"(", "version":"0.0.1.0"})");
            prefs.SetInt("DisplayLevel", c.storedDisplay);
            ASSERT_TRUE(prefs.Flush());
        }
        const auto run =
            RunProcess(gp::test::GlitterpotExe(), Args(data, {"--autoplay", "--levels", "1"}), QUIET);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Lines(run.output, "[warning] level flow: the saved").size(),
                  (c.storedIndex < 0 || c.storedIndex > 9'999'999 ? 1u : 0u) +
                      (c.storedDisplay < 1 || c.storedDisplay > 10'000'000 ? 1u : 0u))
            << run.output;
        EXPECT_NE(run.output.find(c.played), std::string::npos) << run.output;
        EXPECT_EQ(BucketTable(store, "BUCKET_GAMEPLAYSUBMODULE"),
                  "{\"progress_manager_level\":" + std::to_string(c.savedIndex) + "}");
        EXPECT_EQ(Stored(store, "DisplayLevel"), std::to_string(c.savedDisplay));
    }
}

TEST(LevelFlowEndToEnd, ScreenshotsAtChosenFrames) {
    gp::test::TempDir data;
    const auto shot = data / "shot.png";
    // Forty frames cover both chosen frames, 10 and 30. This run uses the offscreen video driver,
    // unlike the other runs here, which leave the video driver unset.
    const auto run = RunProcess(
        gp::test::GlitterpotExe(),
        Args(data,
             {"--autoplay", "--frames", "40", "--screenshot", shot.string(), "--screenshot-at", "10,30"}),
        {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The frame number goes between the file's stem and its extension, and the plain name is
    // expected as well.
    for (const char* name : {"shot-10.png", "shot-30.png", "shot.png"}) {
        // file_size throws when the file is missing, so an absent picture fails the test just as a
        // nearly empty one does.
        EXPECT_GT(std::filesystem::file_size(data / name), 1000u) << name;
    }
    const auto bad = RunProcess(gp::test::GlitterpotExe(), Args(data, {"--screenshot-at", "10"}), QUIET);
    EXPECT_EQ(bad.exitCode, 2) << "frames without a file to name them after";
}

// What a finished level leaves in the gallery, and the gallery played through its screen: three
// levels leave three thumbnails and three entries; a second run opens the gallery (scripted taps
// on a 540 x 960 window: the gallery button under the gear, the first card, "Save image", "Play
// again") and finds them newest first, saves a copy into the desktop's pictures folder and plays
// the newest picture again, which leaves progress and "DisplayLevel" as they were.
TEST(LevelFlowEndToEnd, FinishedPicturesAreKeptShownSavedAndPlayedAgain) {
    gp::test::TempDir data, pictures;
    const auto store = data / "prefs.sqlite3";
    const std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy",
                                          "SDL_VIDEODRIVER=offscreen",
                                          "XDG_PICTURES_DIR=" + pictures.Path().string()};
    // A screenshot asked for makes the headless run draw, as the game in a window does.
    const auto first = RunProcess(gp::test::GlitterpotExe(),
                                  Args(data, {"--autoplay", "--levels", "3", "--window", "540x960",
                                              "--screenshot", (data / "shot.png").string()}),
                                  env);
    ASSERT_EQ(first.exitCode, 0) << first.output.substr(0, 4000);
    const std::vector<std::string> files = {"1-Avocado.png", "2-Balloons.png", "3-Banana.png"};
    for (const std::string& file : files) {
        const auto image = gp::Image::LoadPng(data / "pictures" / file);
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->width, PictureGallery::THUMBNAIL_WIDTH) << file;
        EXPECT_EQ(image->height, PictureGallery::THUMBNAIL_HEIGHT) << file;
    }
    const auto entries = PictureGallery::Parse(Stored(store, "GalleryPictures"));
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].level, static_cast<int>(i) + 1);
        EXPECT_EQ(entries[i].file, files[i]);
        EXPECT_GT(entries[i].date, 1'600'000'000);
    }
    EXPECT_EQ(entries[0].name, "Avocado");
    const std::string progress = BucketTable(store, "BUCKET_GAMEPLAYSUBMODULE");
    EXPECT_EQ(progress, "{\"progress_manager_level\":3}");
    EXPECT_EQ(Stored(store, "DisplayLevel"), "4");

    data.Write("taps.txt",
               "30 tap 482 808\n"   // the gallery button, under the gear
               "60 tap 104 692\n"   // the first card: the newest picture
               "90 tap 150 167\n"   // Save image
               "120 tap 390 167\n"  // Play again
    );
    const auto second =
        RunProcess(gp::test::GlitterpotExe(),
                   Args(data, {"--autoplay", "--levels", "1", "--window", "540x960", "--input",
                               (data / "taps.txt").string(), "--screenshot", (data / "shot.png").string()}),
                   env);
    ASSERT_EQ(second.exitCode, 0) << second.output.substr(0, 4000);
    EXPECT_NE(second.output.find("gallery: open with 3 pictures, newest first: 3-Banana.png, 2-Balloons.png, "
                                 "1-Avocado.png"),
              std::string::npos)
        << second.output;
    const auto copy = gp::Image::LoadPng(pictures / "glitterpot" / "3-Banana.png");
    ASSERT_TRUE(copy) << second.output;
    EXPECT_EQ(copy->width, 2 * PictureGallery::THUMBNAIL_WIDTH);
    EXPECT_NE(second.output.find("level complete: level 4, index 2, scene Banana"), std::string::npos)
        << second.output;
    // The free play moved nothing of the progress; its picture lies beside the first, and the
    // gallery opened again over the level-complete screen.
    EXPECT_EQ(BucketTable(store, "BUCKET_GAMEPLAYSUBMODULE"), progress);
    EXPECT_EQ(Stored(store, "DisplayLevel"), "4");
    const auto after = PictureGallery::Parse(Stored(store, "GalleryPictures"));
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after.back().file, "3-Banana-2.png");
    EXPECT_EQ(after.back().level, 3);
    EXPECT_TRUE(std::filesystem::exists(data / "pictures" / "3-Banana-2.png"));
    EXPECT_NE(second.output.find("gallery: open with 4 pictures, newest first: 3-Banana-2.png"),
              std::string::npos)
        << second.output;
}

// A thumbnail that cannot be written costs that thumbnail only: one line, the level completes,
// its progress and its entry are saved.
TEST(LevelFlowEndToEnd, AThumbnailThatCannotBeWrittenCostsOnlyItself) {
    struct Case {
        const char* what;
        std::function<void(const gp::test::TempDir&)> before;
        gp::test::ProcessLimits limits;
    };
    const std::vector<Case> cases = {
        // No file may grow past 150 kB: the save store and the log fit, a thumbnail does not.
        {"a full disk", [](const gp::test::TempDir&) {}, gp::test::ProcessLimits(150'000)},
        {"an unwritable folder",
         [](const gp::test::TempDir& data) { data.Write("pictures", "a file, not a folder"); },
         {}},
    };
    for (const Case& c : cases) {
        gp::test::TempDir data;
        c.before(data);
        const auto store = data / "prefs.sqlite3";
        // The screenshot goes into a folder of its own, so that only the thumbnail meets the fault
        // of the second case; under a full disk it fails too (exit 1).
        const auto run = RunProcess(
            gp::test::GlitterpotExe(),
            Args(data,
                 {"--autoplay", "--levels", "1", "--screenshot", (data / "shots" / "shot.png").string()}),
            {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"}, c.limits);
        EXPECT_NE(run.output.find("level complete: level 1, index 0, scene Avocado"), std::string::npos)
            << c.what << "\n"
            << run.output;
        EXPECT_EQ(Lines(run.output, "gallery: no thumbnail of Avocado (level 1)").size(), 1u)
            << c.what << "\n"
            << run.output;
        EXPECT_EQ(BucketTable(store, "BUCKET_GAMEPLAYSUBMODULE"), "{\"progress_manager_level\":1}") << c.what;
        EXPECT_EQ(Stored(store, "DisplayLevel"), "2") << c.what;
        const auto entries = PictureGallery::Parse(Stored(store, "GalleryPictures"));
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].file, "1-Avocado.png") << c.what;
        EXPECT_FALSE(std::filesystem::exists(data / "pictures" / "1-Avocado.png")) << c.what;
        if (std::filesystem::is_directory(data / "pictures")) {
            EXPECT_TRUE(std::filesystem::is_empty(data / "pictures"))
                << c.what << ": a half-written file is left";
        }
    }
}

}  // namespace

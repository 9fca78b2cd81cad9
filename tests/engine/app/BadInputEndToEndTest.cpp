// The real program against input a hostile or careless user can give it: each case ends with its
// defined exit code and says what went wrong in the line it is known by, never a crash.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/SaveData/Base64.h"
#include "core/SaveData/GZip.h"
#include "tests/support/EngineFixture.h"

namespace {

using gp::test::TempDir;

// The result of one run, with what the program printed gathered in one string so that a test can
// search it. RunLimited gives 128 plus the signal number as the exit code when a signal ended the
// process.
struct GameRun {
    int exitCode;
    std::string output;
};

// The game, headless, on its own data folder; "{data}" and "{assets}" in the arguments are
// replaced by the folders.
GameRun RunGame(const TempDir& data, const TempDir& assets, std::vector<std::string> args,
                gp::test::ProcessLimits limits = {}) {
    // The arguments are a copy, so they can be changed in place. Each placeholder is replaced once
    // per argument, at its first occurrence, which also covers a path such as "{data}/in.txt".
    for (std::string& a : args) {
        for (const auto& [key, dir] : {std::pair{"{data}", &data}, std::pair{"{assets}", &assets}}) {
            if (const auto at = a.find(key); at != std::string::npos)
                a.replace(at, std::string(key).size(), dir->Path().string());
        }
    }
    // The arguments of the case come after the defaults. One that needs more than three frames
    // passes its own --frames and relies on the later value winning, as the broken-asset runs do
    // with 12000.
    std::vector<std::string> all = {"--headless", "--frames", "3", "--data-dir", data.Path().string()};
    all.insert(all.end(), args.begin(), args.end());
    // A case that hangs fails instead of stalling the suite.
    if (limits.timeoutSeconds == 0) limits.timeoutSeconds = 300;
    const auto r = gp::test::RunProcess(gp::test::GlitterpotExe(), all,
                                        {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"}, limits);
    return {r.exitCode, r.output};
}

// SQL on the save file with a plain connection: the first column of the first row ("" if none).
std::string Sql(const std::filesystem::path& file, const std::string& sql) {
    // A failed open, bad SQL, no row and a NULL column all give an empty result, so callers treat
    // that as nothing stored. The column's text belongs to the statement and must be copied before
    // the finalize. The handle is closed on every path because SQLite can hand one out even when
    // the open fails.
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(st, 0))
                result = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

void SqlExec(const std::filesystem::path& file, const std::string& sql) {
    // Prepares a save file before the game starts. SQL that fails is a fault of the test's own
    // setup and is reported here, with the message read while the connection is still open.
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
}

std::string Quoted(const std::string& text) {
    // Makes an SQL string literal by doubling each single quote: it's becomes 'it''s'. The double
    // quotes of the JSON records need no change inside it.
    std::string q = "'";
    for (const char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// A bucket entry holding `table`, its Base64 broken into lines of 76 as MIME tools write it.
std::string WrappedRecord(const std::string& table) {
    // Builds the record as the store writes it, gzip first and Base64 over that. The boot-count
    // case stores 41 this way and expects 42 after the run, which proves that the record was read
    // and not replaced by a new one.
    std::string base64 = LMCore::SaveData::Base64::Encode(*LMCore::SaveData::GZip::Compress(table));
    // The break goes in as a backslash and an n, since a raw line break is not allowed inside a
    // JSON string. Those two characters make the step 78: with 160 characters the breaks land at
    // 76 and 154, leaving lines of 76, 76 and 8.
    for (std::size_t at = 76; at < base64.size(); at += 78) base64.insert(at, "\\n");
    return R"({"compressed":true, "data":")" + base64 + R"(", "version":"0.0.1.0"})";
}

// The statistics bucket's boot count as the game stored it, -1 when it cannot be read.
int StoredBootCount(const std::filesystem::path& save) {
    // Undoes the record by hand, with a plain text search instead of the game's JSON reader: find
    // the data field, decode the Base64, inflate it and read the number. The 8 and the 19 are the
    // lengths of the two search strings, so they must change together with them. A missing row, a
    // broken record and an absent key all end as -1.
    const std::string record = Sql(save, "SELECT value FROM prefs WHERE key = 'BUCKET_USE_STATS'");
    const auto data = record.find("\"data\":\"");
    if (data == std::string::npos) return -1;
    const auto end = record.find('"', data + 8);
    const auto gz = LMCore::SaveData::Base64::Decode(record.substr(data + 8, end - data - 8));
    const auto table = gz ? LMCore::SaveData::GZip::Decompress(*gz) : std::nullopt;
    if (!table) return -1;
    const auto at = table->find("\"stats_boot_count\":");
    return at == std::string::npos ? -1 : std::atoi(table->c_str() + at + 19);
}

// The saved level index, -1 when it cannot be read (0 when the bucket holds none).
int StoredProgress(const std::filesystem::path& save) {
    // Unlike the boot count, an absent entry or key is a valid answer here and means index 0, the
    // first level. Just a record that is there but cannot be unpacked gives -1, so a damaged save
    // is not mistaken for a new one. The 25 is the length of the key's search string.
    const std::string record = Sql(save, "SELECT value FROM prefs WHERE key = 'BUCKET_GAMEPLAYSUBMODULE'");
    if (record.empty()) return 0;
    const auto data = record.find("\"data\":\"");
    if (data == std::string::npos) return -1;
    const auto end = record.find('"', data + 8);
    const auto gz = LMCore::SaveData::Base64::Decode(record.substr(data + 8, end - data - 8));
    const auto table = gz ? LMCore::SaveData::GZip::Decompress(*gz) : std::nullopt;
    if (!table) return -1;
    const auto at = table->find("\"progress_manager_level\":");
    return at == std::string::npos ? 0 : std::atoi(table->c_str() + at + 25);
}

std::string Nested(int levels) {
    // Closes as many brackets as it opens, so the text is valid JSON and its depth is the one
    // thing wrong with it. Two levels give an object in an object with {} at the centre. It is
    // built in a loop, so 20,000 levels cost this program no stack.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += "{}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

TEST(BadInputEndToEnd, AssetsAndNamesEndInTheirDefinedOutcome) {
    // A row is a set of files, the arguments and the outcome. Exit code 2 goes with a first scene
    // that cannot be found or loaded. Code 0 goes with a scene that loads although a part of it is
    // refused, where the printed line names that part.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // written into the assets folder
        std::vector<std::string> args;
        int exitCode;
        std::string line;  // printed once
    };
    // File names on the usual Linux file systems end at 255 bytes, so 300 letters make the lookup
    // itself fail instead of just finding no such file.
    const std::string longName(300, 'a');
    const std::vector<Case> cases = {
        {"a scene name too long for a file name",
         {},
         {"--assets-dir", "{assets}", "--scene", longName},
         2,
         "glitterpot: no scene named 'aaaa"},
        {"an assets folder path too long for the file system",
         {},
         {"--assets-dir", "{assets}/" + std::string(200, 'b') + "/" + std::string(200, 'c')},
         2,
         "glitterpot: no scene named 'Main'"},
        {"a prefab that places itself",
         {{"resources/Loop.prefab.json",
           R"({"objects": [{"name": "Loop", "children": [{"name": "In", "prefab": "Loop"}]}]})"},
          {"scenes/Cycle.scene.json", R"({"objects": [{"name": "C", "prefab": "Loop"}]})"}},
         {"--assets-dir", "{assets}", "--scene", "Cycle"},
         0,
         "Loop.prefab.json: /Loop/In: cannot load resource \"Loop\": it contains itself (Loop -> Loop)"},
        {"children 20,000 deep",
         {{"scenes/Deep.scene.json", R"({"objects": [)" + Nested(20000) + "]}"}},
         {"--assets-dir", "{assets}", "--scene", "Deep"},
         0,
         "objects nest deeper than 64 levels"},
        {"a first scene cut off in the middle",
         {{"scenes/Cut.scene.json", R"({"objects": [{"name": "A"},)"}},
         {"--assets-dir", "{assets}", "--scene", "Cut"},
         2,
         "cannot load scene \"Cut\": "},
        {"a first scene without objects",
         {{"scenes/Empty.scene.json", R"({"name": "Empty"})"}},
         {"--assets-dir", "{assets}", "--scene", "Empty"},
         2,
         "Empty.scene.json: not a scene or prefab file (no \"objects\" list)"},
        {"a file as the assets folder",
         {{"file.txt", "x"}},
         {"--assets-dir", "{assets}/file.txt"},
         2,
         "glitterpot: the assets folder "},
        {"a grain count that would exhaust memory",
         {{"scenes/Grains.scene.json",
           R"({"objects": [{"name": "G", "components": [{"type": "Showcase", "fields": {"m_grainCount": 2000000000}}]}]})"}},
         {"--assets-dir", "{assets}", "--scene", "Grains"},
         0,
         "Grains.scene.json: /G (Showcase): field m_grainCount: 2000000000 is out of range (0 to 1000000)"},
    };
    for (const Case& c : cases) {
        // New folders for each row keep the files and the save of one case out of the next.
        TempDir data, assets;
        for (const auto& [path, text] : c.files) assets.Write(path, text);
        const GameRun run = RunGame(data, assets, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        // The second search starts one character after the first hit, so it finds a repeat. When
        // there was no hit, adding 1 to npos wraps to 0, the whole text is searched again in vain,
        // and the row fails once, at the first check, and not twice.
        const auto first = run.output.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << run.output;
        EXPECT_EQ(run.output.find(c.line, first + 1), std::string::npos) << c.what << ": said more than once";
    }
}

TEST(BadInputEndToEnd, SavesAndOutputsEndInTheirDefinedOutcome) {
    using Path = std::filesystem::path;
    // before fills the data folder ahead of the run, and after looks at the same folder once the
    // process has ended, so it sees what really reached the disk. In between, the output is
    // checked for the line and for its size.
    struct Case {
        const char* what;
        std::function<void(const Path& data)> before;  // prepares the data folder
        std::vector<std::string> args;
        gp::test::ProcessLimits limits;
        int exitCode;
        std::string line;                             // printed once
        std::function<void(const Path& data)> after;  // checks what was kept
        std::string alsoSaid = "";                    // a line that shows what the run made of it
    };
    const auto save = [](const Path& data) { return data / "prefs.sqlite3"; };
    // The SQL is captured by value because the lambda returned here outlives this call's
    // parameter. The helper save is captured by reference and lives until the end of the test.
    const auto storeWith = [&](std::string sql) {
        return [&, sql](const Path& data) { SqlExec(save(data), sql); };
    };
    // The layout that the game accepts as its own. The last case leaves out the primary key and
    // must be taken for a foreign file, even though the column names are right.
    const std::string ourTable =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL);";
    const auto movedAside = [](const Path& data) {
        // Exactly one renamed file is expected: none would mean that the user's database was lost,
        // and several that the store was given up more than once in a single run.
        int moved = 0;
        for (const auto& e : std::filesystem::directory_iterator(data)) {
            if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) ++moved;
        }
        EXPECT_EQ(moved, 1);
    };
    const auto nothing = [](const Path&) {};
    // The exit codes follow one scheme. Refused arguments and input files end with 2 and a
    // requested screenshot that was not made with 1. Trouble with the log or the save ends with 0,
    // as the game plays on without them.
    const std::vector<Case> cases = {
        {"a seed with a leading blank",
         nothing,
         {"--seed", " -1"},
         -1,
         2,
         "--seed needs a whole number",
         nothing},
        {"a folder as the input file",
         nothing,
         {"--input", "{data}"},
         -1,
         2,
         "is a folder, not a file",
         nothing},
        {"an input file that never ends",
         nothing,
         {"--input", "/dev/zero"},
         -1,
         2,
         "/dev/zero is larger than 67108864 bytes",
         nothing},
        {"an input line of 10 MB",
         [](const Path& data) {
             // One line of 10,485,760 digits against a limit of 4096 bytes. The check on the
             // output's size further down makes sure that the message does not quote the line.
             std::ofstream(data / "in.txt") << "1 move " << std::string(10 << 20, '1') << " 2\n";
         },
         {"--input", "{data}/in.txt"},
         -1,
         2,
         "line 1 is longer than 4096 bytes",
         nothing},
        {"a screenshot into a folder that cannot be made",
         nothing,
         {"--screenshot", "{data}/prefs.sqlite3/shot.png"},
         -1,
         1,
         "no screenshot written to",
         nothing},
        {"a screenshot to a full disk",
         nothing,
         {"--screenshot", "{data}/shot.png"},
         0,
         1,
         "no screenshot written to",
         [](const Path& data) { EXPECT_FALSE(std::filesystem::exists(data / "shot.png")); }},
        {"a screenshot of a frame after the run's end",
         nothing,
         {"--screenshot", "{data}/shot.png", "--screenshot-at", "2,5,9"},
         -1,
         1,
         "no screenshot of frames 5, 9: the run ended at frame 3",
         [](const Path& data) {
             // Frame 2 was reached before the run ended, so its picture has to be there although
             // the exit code reports the two that were not made.
             EXPECT_TRUE(std::filesystem::exists(data / "shot-2.png"));
             EXPECT_TRUE(std::filesystem::exists(data / "shot.png"));
         }},
        {"a log file that cannot be written",
         nothing,
         {},
         0,
         0,
         "Debugger: cannot write the log file",
         nothing},
        {"a FIFO where the log goes, and the previous log cannot be moved aside",
         [](const Path& data) {
             // Because this folder has something in it, neither a rename over it nor a plain
             // remove can clear the place for the previous log.
             std::filesystem::create_directories(data / "glitterpot.previous.log/x");
             // Opening a FIFO for writing normally waits for a reader, and there is none, so a
             // game that opened it blindly would hang until the timeout. The ASSERT leaves just
             // this lambda; the run itself still takes place.
             ASSERT_EQ(mkfifo((data / "glitterpot.log").c_str(), 0644), 0);
         },
         {},
         -1,
         0,
         "glitterpot.log (it is not a regular file); logging to stderr only",
         [](const Path& data) { EXPECT_TRUE(std::filesystem::is_fifo(data / "glitterpot.log")); }},
        {"an input line with a coordinate beyond the float range",
         [](const Path& data) { std::ofstream(data / "in.txt") << "10 tap 1e308 5\n"; },
         {"--input", "{data}/in.txt"},
         -1,
         2,
         "line 1: x \"1e308\" is beyond the range of a coordinate",
         nothing},
        {"an input file that begins with a byte-order mark",
         [](const Path& data) {
             // The literal is split after the mark because a hex escape takes in all hex digits
             // that follow. Written in one piece, the 10 of the input line would become part of
             // the last byte.
             std::ofstream(data / "in.txt") << "\xEF\xBB\xBF"
                                               "10 tap 1 2\n";
         },
         {"--input", "{data}/in.txt"},
         -1,
         2,
         "line 1: the file begins with a UTF-8 byte-order mark",
         nothing},
        {"a folder as the save file",
         [&](const Path& data) { std::filesystem::create_directory(save(data)); },
         {},
         -1,
         0,
         "prefs.sqlite3 (it is a folder, not a file); running in memory, nothing will be saved",
         nothing},
        {"a FIFO as the save file",
         [&](const Path& data) { ASSERT_EQ(mkfifo(save(data).c_str(), 0644), 0); },
         {},
         -1,
         0,
         "prefs.sqlite3 (it is a FIFO, not a file); running in memory, nothing will be saved",
         nothing},
        {"/dev/null as the save file",
         [&](const Path& data) { std::filesystem::create_symlink("/dev/null", save(data)); },
         {},
         -1,
         0,
         "prefs.sqlite3 (it is a device, not a file); running in memory, nothing will be saved",
         nothing},
        {"a folder where the save file's journal goes",
         [&](const Path& data) {
             // The record goes in before the journal's place is blocked, as this insert needs a
             // journal of its own. Level 4 is stored so that the run can show it read the save: a
             // game that fell back to an empty store would ask for level 0.
             SqlExec(save(data), ourTable +
                                     "INSERT INTO prefs VALUES('BUCKET_GAMEPLAYSUBMODULE', 'string', " +
                                     Quoted(WrappedRecord(R"({"progress_manager_level":4})")) + ")");
             std::filesystem::create_directory(data / "prefs.sqlite3-journal");
         },
         {},
         -1,
         0,
         "cannot be written (its journal cannot be made: prefs.sqlite3-journal is a folder); the saved game "
         "is "
         "loaded, but nothing is saved this run",
         nothing,
         "requesting level index 4"},
        {"a statistics record with line breaks in its Base64",
         storeWith(ourTable + "INSERT INTO prefs VALUES('BUCKET_USE_STATS', 'string', " +
                   Quoted(WrappedRecord(R"({"stats_boot_count":41})")) + ")"),
         {},
         -1,
         0,
         "level flow: requesting level index 0",
         [&](const Path& data) { EXPECT_EQ(StoredBootCount(save(data)), 42); }},
        {"a damaged statistics record",
         storeWith(ourTable + "INSERT INTO prefs VALUES('BUCKET_USE_STATS', 'string', 'garbage{')"),
         {},
         -1,
         0,
         "bucket \"BUCKET_USE_STATS\" could not be read",
         [&](const Path& data) {
             // The underscore is a wildcard in LIKE, so it is escaped to match the key literally.
             // The unreadable text must be kept unchanged under the new key.
             EXPECT_EQ(
                 Sql(save(data),
                     "SELECT value FROM prefs WHERE key LIKE 'BUCKET\\_USE\\_STATS.damaged-%' ESCAPE '\\'"),
                 "garbage{");
             // The damaged bucket starts again from nothing and this run is its first boot, hence
             // 1.
             EXPECT_EQ(StoredBootCount(save(data)), 1);
         }},
        {"a statistics record that inflates past the bound",
         storeWith(
             ourTable + "INSERT INTO prefs VALUES('BUCKET_USE_STATS', 'string', " +
             Quoted(WrappedRecord(R"({"stats_boot_count":41, "x":")" + std::string(5 << 20, 'x') + "\"}")) +
             "), ('Audio', 'string', " + Quoted(WrappedRecord(R"({"MUSIC_ENABLED":0})")) + ")"),
         {},
         -1,
         0,
         "inflates to more than 4194304 bytes",
         [&](const Path& data) {
             // The table holds 5,242,880 letters against a bound of 4,194,304 bytes, yet it
             // compresses to a short record. The refusal must therefore come while inflating and
             // not from the stored size. The record is set aside once, like a damaged one.
             EXPECT_EQ(
                 Sql(save(data), "SELECT count(*) FROM prefs WHERE key LIKE 'BUCKET_USE_STATS.damaged-%'"),
                 "1");
             EXPECT_EQ(StoredBootCount(save(data)), 1);
             // The other bucket in the same file is sound, so refusing one record must leave this
             // entry in place.
             EXPECT_NE(Sql(save(data), "SELECT value FROM prefs WHERE key = 'Audio'"), "");
         }},
        {"another program's database",
         storeWith("CREATE TABLE notes(t); INSERT INTO notes VALUES('mine')"),
         {},
         -1,
         0,
         "not a preference store",
         [&](const Path& data) {
             // The foreign file is moved away whole and a new store takes its name, so the boot
             // count starts at 1 and the user's notes still exist beside it.
             movedAside(data);
             EXPECT_EQ(StoredBootCount(save(data)), 1);
         }},
        {"a prefs table without its primary key",
         storeWith("CREATE TABLE prefs(key TEXT NOT NULL, type TEXT NOT NULL, value NOT NULL)"),
         {},
         -1,
         0,
         "not a preference store",
         [&](const Path& data) {
             movedAside(data);
             EXPECT_EQ(StoredBootCount(save(data)), 1);
         }},
    };
    for (const Case& c : cases) {
        TempDir data, assets;
        c.before(data.Path());
        const GameRun run = RunGame(data, assets, c.args, c.limits);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output.substr(0, 4000);
        const auto first = run.output.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << run.output.substr(0, 4000);
        EXPECT_EQ(run.output.find(c.line, first + 1), std::string::npos) << c.what << ": said more than once";
        // At most 64 KiB may be printed, whatever the size of the input. This catches both a
        // message that quotes a huge line and an error repeated at every frame.
        EXPECT_LT(run.output.size(), 64u << 10) << c.what << ": the output echoes the input";
        EXPECT_NE(run.output.find(c.alsoSaid), std::string::npos) << c.what << "\n"
                                                                  << run.output.substr(0, 4000);
        // A store that cannot be used says so once, not again at every save.
        int storeLines = 0;
        for (auto at = run.output.find("] prefs: "); at != std::string::npos;
             at = run.output.find("] prefs: ", at + 1))
            ++storeLines;
        EXPECT_LE(storeLines, 1) << c.what << "\n" << run.output.substr(0, 4000);
        // Runs after the process has ended, so its connection is gone and the file can be opened
        // here without competing for a lock.
        c.after(data.Path());
    }
}

TEST(BadInputEndToEnd, ALevelThatCannotBeAssembledIsSkippedAndNoneLeftEndsTheRun) {
    using Path = std::filesystem::path;
    // A row damages one thing in a full copy of the game's assets. Exit code 0 means that the run
    // went on with the next picture. Code 2 means that what broke is needed by all of them, or
    // that the level never came to its end.
    struct Case {
        const char* what;
        std::function<void(const Path& assets)> damage;
        int exitCode;
        std::string line;       // printed once
        std::string completed;  // the level the built-in player completes; "" for none
    };
    const auto write = [](const std::string& relative, const std::string& text) {
        // Both strings are captured by value since the lambda is called long after write has
        // returned. The old file is removed first so that the new text goes into a file of its
        // own.
        return [relative, text](const Path& assets) {
            std::filesystem::remove(assets / relative);
            std::ofstream(assets / relative) << text;
        };
    };
    const std::string avocado = "scenes/Avocado.scene.json";
    const std::string skipped = "level flow: level index 0 (Avocado) cannot be played: ";
    const std::string balloons = "level complete: level 1, index 1, scene Balloons";
    const std::string noneLeft = "level flow: none of the 36 pictures can be played this run; the game ends";
    // The cases that damage one scene share an outcome: level index 0 is skipped and index 1,
    // Balloons, is the first to be completed. The pot, the brush and the animation controllers are
    // used by every level, so breaking one of them leaves none of the 36 to play.
    const std::vector<Case> cases = {
        {"its scene missing", [&](const Path& a) { std::filesystem::remove(a / avocado); }, 0,
         skipped + "its scene \"Avocado\" did not load (cannot open ", balloons},
        {"its scene cut off", write(avocado, R"({"objects": [{"name": "Avocado", )"), 0,
         skipped + "its scene \"Avocado\" did not load (", balloons},
        {"its scene a symbolic link to itself",
         [&](const Path& a) {
             // The target has no folder, so it is looked up beside the link and leads back to the
             // link itself. Opening it fails after too many links. The real file has to go first,
             // as a symlink cannot be made over an existing one.
             std::filesystem::remove(a / avocado);
             std::filesystem::create_symlink("Avocado.scene.json", a / avocado);
         },
         0, skipped + "its scene \"Avocado\" did not load (cannot open ", balloons},
        {"its scene beyond the 64 MiB bound", write(avocado, std::string((64 << 20) + 1, ' ')), 0,
         skipped + "its scene \"Avocado\" did not load (", balloons},
        {"its scene without a level",
         write(avocado, R"({"objects": [{"name": "Avocado", "components": [{"type": "Chunk"}]}]})"), 0,
         skipped + "its scene holds no level; it is skipped for this run", balloons},
        {"a broken glitter pot prefab", write("resources/Prefabs/Level/GlitterPot.prefab.json", "{"), 2,
         noneLeft, ""},
        {"a broken paintbrush prefab", write("resources/Prefabs/Level/Paintbrush.prefab.json", "{"), 2,
         noneLeft, ""},
        {"a broken hands animation controller", write("animation/Hands.controller.json", "{"), 2, noneLeft,
         ""},
        {"a broken paintbrush animation controller", write("animation/Paintbrush.controller.json", "[]"), 2,
         noneLeft, ""},
        {"a broken gameplay screen prefab", write("resources/Prefabs/Screens/GameScreen.prefab.json", "{"), 2,
         "level flow: the gameplay screen cannot be made (", ""},
        {"a paintbrush that never moves, so no pot ever comes",
         [](const Path& a) {
             const Path brush = a / "resources/Prefabs/Level/Paintbrush.prefab.json";
             std::ifstream in(brush);
             std::string text((std::istreambuf_iterator<char>(in)), {});
             const std::string controller = "\"m_controller\": \"animation/Paintbrush.controller.json\"";
             // Adds a speed of 0 next to the controller, so the file stays valid and just the
             // brush stands still. Should the prefab no longer hold the searched text, find
             // returns npos and replace throws, which fails the test instead of running it
             // undamaged.
             text.replace(text.find(controller), controller.size(), controller + ", \"m_speed\": 0");
             std::ofstream(brush) << text;
         },
         2, "autoplay: stopped: level index 0 is not complete after 10800 frames", ""},
    };
    for (const Case& c : cases) {
        TempDir data, assets;
        // This is a real copy and not the hard links that LinkAssets makes, because the brush case
        // above rewrites its file in place and would otherwise change the source tree.
        std::filesystem::copy(
            std::filesystem::path(GP_SOURCE_DIR) / "assets", assets.Path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        c.damage(assets.Path());
        const auto r = gp::test::RunProcess(gp::test::GlitterpotExe(),
                                            {"--headless", "--autoplay", "--levels", "1", "--data-dir",
                                             data.Path().string(), "--assets-dir", assets.Path().string()},
                                            {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"}, [] {
                                                gp::test::ProcessLimits limits;
                                                // Well above what a level should take, so it ends
                                                // just a run that hangs. The stuck brush is ended
                                                // earlier by the frame limit of the built-in player.
                                                limits.timeoutSeconds = 240;
                                                return limits;
                                            }());
        const std::string& out = r.output;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << out.substr(0, 4000);
        const auto first = out.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << out.substr(0, 4000);
        EXPECT_EQ(out.find(c.line, first + 1), std::string::npos) << c.what << ": said more than once";
        if (c.completed.empty()) {
            EXPECT_EQ(out.find("level complete: "), std::string::npos) << c.what;
        } else {
            EXPECT_NE(out.find(c.completed), std::string::npos) << c.what << "\n" << out.substr(0, 4000);
            // The picture that was not played is where the next run starts.
            EXPECT_EQ(StoredProgress(data / "prefs.sqlite3"), 0) << c.what;
        }
        // Nothing fails at every frame.
        EXPECT_LT(out.size(), 64u << 10) << c.what << "\n" << out.substr(0, 4000);
    }
}

// The game, headless, on `data` until it is told to quit; its output goes to `log`.
pid_t StartGame(const TempDir& data, const std::filesystem::path& output) {
    // Returns while the game is still running. The caller has to end it with a signal and collect
    // it with waitpid. No --frames is passed, so the game does not stop by itself.
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string exe = gp::test::GlitterpotExe();
        const std::string d = data.Path().string();
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // The list of arguments is variadic, so the closing null needs its pointer type spelled
        // out; a bare null constant might not be passed as a full pointer.
        execl(exe.c_str(), exe.c_str(), "--headless", "--data-dir", d.c_str(), static_cast<char*>(nullptr));
        // Reached just when the exec failed. _exit leaves at once, without running the test
        // program's own exit work a second time in the child, and 127 shows up in the parent as an
        // exit code that no test accepts.
        _exit(127);
    }
    return pid;
}

std::string ReadText(const std::filesystem::path& file) {
    // A file that does not exist yet reads as empty, which lets WaitUntilPlaying poll for the log
    // before the game has created it.
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Waits until the game's log names the first level.
void WaitUntilPlaying(const TempDir& data) {
    // Up to 3000 waits of 10 ms, so about 30 s before giving up. The failure is recorded without
    // leaving the test, so the caller still goes on to signal and collect the process.
    for (int i = 0; i < 3000; ++i) {
        if (ReadText(data / "glitterpot.log").find("requesting level index 0") != std::string::npos) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the game did not start its first level";
}

TEST(BadInputEndToEnd, AFinalSaveThatCannotBeWrittenIsTriedTwiceThenExitsOne) {
    // The output goes to a second folder so that the data folder holds just what the game itself
    // puts there.
    TempDir data, out;
    const pid_t pid = StartGame(data, out / "output.txt");
    // The game has to be past its start-up before the save is blocked. Otherwise it would meet the
    // folder when it opens the store and run without saving, which is the case of the table above
    // and not this one.
    WaitUntilPlaying(data);
    // The journal can no longer be made, so no commit can succeed.
    std::filesystem::create_directory(data / "prefs.sqlite3-journal");
    kill(pid, SIGTERM);
    int status = 0;
    // The output is complete only once the process has ended, so the wait must come before the
    // file is read.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string output = ReadText(out / "output.txt");
    const std::string line = "at quit, nor on a second try; they are lost";
    const auto first = output.find(line);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(line, first + 1), std::string::npos) << output;
}

TEST(BadInputEndToEnd, EveryOrdinaryQuitSignalSavesAndASecondRunIsRefused) {
    // By default each of these four signals would kill the process. A normal exit with code 0
    // therefore shows that the game caught the signal and left through its own quit path.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir data;
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string exe = gp::test::GlitterpotExe();
            const std::string d = data.Path().string();
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(exe.c_str(), exe.c_str(), "--headless", "--data-dir", d.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // The log names the first level once the game runs.
        for (int i = 0; i < 1000; ++i) {
            // Opened anew at each turn, because the log may not exist at first and grows while the
            // game runs.
            std::ifstream log(data / "glitterpot.log");
            const std::string text((std::istreambuf_iterator<char>(log)), {});
            if (text.find("requesting level index 0") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One signal is enough for the check on a second run. It has to happen here, while the
        // first game still holds the data folder, and the first must survive it, as the exit code
        // and boot count below are still asked of it.
        if (sig == SIGTERM) {
            const auto second =
                gp::test::RunProcess(gp::test::GlitterpotExe(),
                                     {"--headless", "--frames", "2", "--data-dir", data.Path().string()},
                                     {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"});
            EXPECT_EQ(second.exitCode, 2) << second.output;
            EXPECT_NE(
                second.output.find("glitterpot: another glitterpot is already running on the data folder"),
                std::string::npos)
                << second.output;
        }
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // The quit path saved: the boot count of this run is in the file.
        EXPECT_EQ(StoredBootCount(data / "prefs.sqlite3"), 1);
    }
}

// The game's assets as hard links in `into` (a file to break is replaced, never written through).
void LinkAssets(const std::filesystem::path& into) {
    const std::filesystem::path source = std::filesystem::path(GP_SOURCE_DIR) / "assets";
    // A folder is visited before what it holds, so the target folder exists by the time its files
    // are linked. Hard links work within one file system alone; across two, the call throws and
    // the test fails. Linking spares each case a copy of all the pictures.
    for (const auto& e : std::filesystem::recursive_directory_iterator(source)) {
        const auto target = into / std::filesystem::relative(e.path(), source);
        if (e.is_directory()) {
            std::filesystem::create_directories(target);
        } else {
            std::filesystem::create_hard_link(e.path(), target);
        }
    }
}

void Replace(const std::filesystem::path& file, const std::string& bytes) {
    // The removal is what protects the source tree: the link shares its bytes with the real asset,
    // so writing through it would change that as well. After the removal the name belongs to a new
    // file. Passing "-" stops there and leaves the asset missing.
    std::filesystem::remove(file);
    if (bytes != "-") std::ofstream(file, std::ios::binary) << bytes;
}

std::string Prepended(const std::string& head, const std::filesystem::path& file) {
    // Reads the real shader while the table is built and puts the bad line in front, so the rest
    // of the source stays valid and the property default is the one error.
    std::ifstream in(file, std::ios::binary);
    return head + std::string(std::istreambuf_iterator<char>(in), {});
}

// A PNG's signature and header alone, claiming `width` x `height` pixels.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // PNG stores its numbers with the highest byte first: 16384 is 0x4000 and becomes 00 00 40 00.
    // The braces build the string from four characters, so the zero bytes are kept.
    const auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The 13 is the length of the header's data: 4 bytes of width, 4 of height and the 5 that
    // follow. Those five are passed with their length because a plain C string would end at the
    // first zero. No pixel data follows, so a reader that trusts the size would set aside room for
    // nothing.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

// An asset that does not load in the middle of play: the error is logged once, the piece that
// needed it is left out, and both levels are played to the end (the second after the first one's
// pictures have been released).
TEST(BadInputEndToEnd, ABrokenAssetLeavesOutItsPieceAndTheLevelsPlayOn) {
    // The bytes replace one asset and the line is what the log must then say once. The assets lie
    // at different places on the way to a drawn layer: the picture, the material, the shader it
    // names and the glitter.
    struct Case {
        const char* what;
        std::string file;   // under assets/
        std::string bytes;  // "-": removed
        std::string line;   // logged once
    };
    const std::string layer0 = "art/baked/Avocado/layer0";
    const auto assets = std::filesystem::path(GP_SOURCE_DIR) / "assets";
    // A shared asset is met again by the second level, so for the paper shader and the glitter the
    // check for a single line also covers the move from one level to the next. The Balloons case
    // breaks something that is first needed after level 1.
    const std::vector<Case> cases = {
        {"a layer's material missing", layer0 + ".material.json", "-",
         "material \"art/baked/Avocado/layer0\": cannot open"},
        {"a layer's material not JSON", layer0 + ".material.json", "{\"shader\": ", "not a JSON object"},
        {"a layer's material without a shader", layer0 + ".material.json",
         R"({"colors": {"_Color": [1, 0, 0, 1]}})", "\"shader\" must name a shader"},
        {"a layer's material on an unknown shader", layer0 + ".material.json", R"({"shader": "Nope"})",
         "shader Nope: cannot open"},
        {"the second level's layer material missing", "art/baked/Balloons/layer2.material.json", "-",
         "material \"art/baked/Balloons/layer2\": cannot open"},
        {"a property default that is not a number, which fails the paper shader and its materials",
         "shaders/Paper.glsl", Prepended("#pragma property float _Broken x\n", assets / "shaders/Paper.glsl"),
         "shader Paper: a property default is not a number"},
        {"the glitter's material missing", "Materials/Glitter.material.json", "-",
         "material \"Materials/Glitter\": cannot open"},
        {"a layer's picture missing", layer0 + ".png", "-", "layer0.png: No such file or directory"},
        {"a layer's picture claiming 16384 x 16383 pixels", layer0 + ".png", PngHeader(16384, 16383),
         "is 16384 x 16383 pixels; an image may have at most 4096 a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data, copy;
        LinkAssets(copy.Path());
        Replace(copy / c.file, c.bytes);
        // Replaces the default of three frames with 12000, which is room for both levels and still
        // an end for a run that gets stuck. Level 2 completing is the proof that the released
        // pictures of level 1 did no harm.
        const GameRun run = RunGame(
            data, copy, {"--assets-dir", "{assets}", "--autoplay", "--levels", "2", "--frames", "12000"});
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
        EXPECT_NE(run.output.find("level complete: level 2, index 1"), std::string::npos)
            << run.output.substr(0, 4000);
        const auto first = run.output.find(c.line);
        EXPECT_NE(first, std::string::npos) << run.output.substr(0, 4000);
        EXPECT_EQ(run.output.find(c.line, first + 1), std::string::npos) << "said more than once";
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces these sanitizers through macros of its own, so this test comes first and settles
// the matter there.
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang is asked through __has_feature. That question stands in an #if of its own because a
// compiler without it could not parse the call, even behind a failed defined check.
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// The game with `args` under one resource limit, optionally as another (unprivileged) user: a
// limit on processes binds only a user without the capability to exceed it.
GameRun RunLimited(std::vector<std::string> args, int resource, rlim_t value, std::optional<uid_t> user,
                   std::vector<std::string> env) {
    // This starts the process itself, since the user and the limit have to be set between fork and
    // exec, where they bind the game and not the test program. The -1 stays when no pipe can be
    // made and matches no expected exit code.
    GameRun run{-1, ""};
    int fds[2];
    if (pipe(fds) != 0) return run;
    const std::string exe = gp::test::GlitterpotExe();
    env.insert(env.end(), {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"});
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        // putenv keeps the pointer instead of copying the text, so the strings must stay alive
        // until the exec; env belongs to this call and does.
        for (std::string& e : env) putenv(e.data());
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The codes 125, 126 and 127 tell which step failed before the game could start.
        if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) _exit(126);
        // The same value is the soft and the hard limit, so an ordinary user's process cannot
        // raise it again.
        const rlimit limit{value, value};
        if (setrlimit(resource, &limit) != 0) _exit(125);
        // A pending alarm survives the exec and its signal ends a process that does not handle it.
        // A hang is then reported as 128 + 14 = 142.
        alarm(300);  // a hang fails the case instead of stalling the suite
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // The parent must give up its own write end, or the read below would never see the end of the
    // output, even after the game has gone.
    close(fds[1]);
    char buffer[4096];
    // The output is drained before the wait. A pipe holds a limited amount, so a talkative game
    // would block on a full one while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// oneTBB starts its workers as work comes and ends the process when the system refuses one; the
// game finds out at start what it may have and plays a level on that, down to the main thread.
TEST(BadInputEndToEnd, AProcessOrAddressSpaceLimitLeavesFewerWorkersNotAnAbort) {
    // The value is in the unit of its resource: bytes for the address space, where 100,000 KiB are
    // 102,400,000, and a plain count for processes. The line is what the game's report on its
    // workers must contain.
    struct Case {
        const char* what;
        int resource;
        rlim_t value;
        bool asNobody;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"an address-space limit of 100,000 KiB (ulimit -v 100000)", RLIMIT_AS, 100000ull << 10, false,
         "worker threads instead of"},
        {"four processes for the user (ulimit -u 4), as in a container's pids limit", RLIMIT_NPROC, 4, true,
         "(the system refused thread "},
    };
    // The game wants a worker a core it may run on (taskset), not a core of the machine.
    cpu_set_t usable;
    // Counts the cores this process may use, which can be fewer than the machine has. If the
    // system does not answer, the machine's own count is the best guess.
    const int cores = sched_getaffinity(0, sizeof usable, &usable) == 0
                          ? CPU_COUNT(&usable)
                          : int(std::thread::hardware_concurrency());
    // With few cores the game may want no more workers than the limit allows and then has nothing
    // to report. The level must be completed either way; the report is asked for from four cores
    // up.
    const bool manyCores = cores >= 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sanitizers reserve terabytes of address space; only the root can run as another user.
        if (c.resource == RLIMIT_AS && SANITIZED) continue;
        // Without root the change of user would fail and end the child with 126, so the case is
        // passed over.
        if (c.asNobody && geteuid() != 0) continue;
        TempDir data;
        // The game may run as user 65534 but has to create its save and log in a folder that
        // belongs to root.
        std::filesystem::permissions(data.Path(), std::filesystem::perms::all);
        // The leak check at exit needs a thread of its own, which the process limit refuses.
        const GameRun run =
            RunLimited({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.Path().string()},
                       c.resource, c.value, c.asNobody ? std::optional<uid_t>(65534) : std::nullopt,
                       {"ASAN_OPTIONS=detect_leaks=0"});
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
        EXPECT_NE(run.output.find("level complete: level 1, index 0"), std::string::npos)
            << run.output.substr(0, 4000);
        // This is what the C++ runtime prints when an exception is caught by nobody, as happens
        // when a thread is refused inside a library. The game has to stay clear of it altogether.
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos);
        if (manyCores) {
            const auto first = run.output.find("jobs: ");
            ASSERT_NE(first, std::string::npos) << run.output.substr(0, 4000);
            // The search begins at the report itself, so the words must come in it or after it. A
            // second report in the same run counts as a failure.
            EXPECT_NE(run.output.find(c.line, first), std::string::npos) << run.output.substr(first, 300);
            EXPECT_EQ(run.output.find("jobs: ", first + 1), std::string::npos) << "said more than once";
        }
    }
}

// Too little memory to play: each piece copes with its failed allocations for a while, then the
// run ends through the quit path in one line, never an abort or a log that grows every tick.
TEST(BadInputEndToEnd, MemoryThatStaysShortEndsTheRunInOneLine) {
    if (SANITIZED) GTEST_SKIP() << "the sanitizers reserve terabytes of address space";
    // Both sizes are below the 100,000 KiB with which a level can still be played. They run short
    // at different moments, which is why two different last lines are accepted below.
    for (const rlim_t kib : {40000ull, 60000ull}) {
        SCOPED_TRACE(kib);
        TempDir data;
        const GameRun run =
            RunLimited({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.Path().string()},
                       RLIMIT_AS, kib << 10, std::nullopt, {"ASAN_OPTIONS=detect_leaks=0"});
        // Shows the end of the output, where the reason for stopping stands. The comparison comes
        // first because the size is unsigned, and taking 4000 from a shorter text would wrap to a
        // huge offset.
        EXPECT_EQ(run.exitCode, 2) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000
                                                                                 : 0);
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos);
        // Short of memory at start, the first failure itself ends the run.
        EXPECT_TRUE(run.output.find("out of memory: allocations have failed in every tick") !=
                        std::string::npos ||
                    run.output.find("stopped by an unexpected error: std::bad_alloc") != std::string::npos);
        // A loose upper bound: one message a tick would pass it in a long run, while the messages
        // of a short struggle stay below it.
        EXPECT_LT(std::count(run.output.begin(), run.output.end(), '\n'), 20000);
    }
}

// Mesa's software renderer starts a thread a core when the window's display opens and waits for
// ever for one it was refused; the window gives it what the system grants and the game plays on.
TEST(BadInputEndToEnd, AProcessLimitDoesNotHangTheSoftwareRenderedWindow) {
    if (geteuid() != 0) GTEST_SKIP() << "only the root can run as another user";
    // With fewer than four cores the limit of eight might never be reached, and the test would
    // pass without showing anything.
    if (std::thread::hardware_concurrency() < 4)
        GTEST_SKIP() << "the renderer wants fewer threads than the limit";
    TempDir data;
    std::filesystem::permissions(data.Path(), std::filesystem::perms::all);
    // This run leaves out --headless, so a window and its renderer are really set up, and the
    // offscreen video driver spares it a screen. A renderer that waits for a refused thread is
    // ended by the alarm in RunLimited, and its exit code then fails the first check.
    const GameRun run =
        RunLimited({"--frames", "120", "--data-dir", data.Path().string()}, RLIMIT_NPROC, 8,
                   std::optional<uid_t>(65534), {"ASAN_OPTIONS=detect_leaks=0", "SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    // Makes sure that the limit was really felt: the game must say that it cut the renderer's
    // threads, and not just happen to get through.
    EXPECT_NE(run.output.find("so a software renderer gets "), std::string::npos)
        << run.output.substr(0, 4000);
}

}  // namespace

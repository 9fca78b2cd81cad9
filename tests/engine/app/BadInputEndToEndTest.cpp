// The real program against input a hostile or careless user can give it: each case ends with its
// defined exit code and says what went wrong in the line it is known by, never a crash.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct GameRun {
    int exitCode;
    std::string output;
};

// The game, headless, on its own data folder; "{data}" and "{assets}" in the arguments are
// replaced by the folders.
GameRun RunGame(const TempDir& data, const TempDir& assets, std::vector<std::string> args,
                long long fileSizeLimit = -1) {
    for (std::string& a : args) {
        for (const auto& [key, dir] : {std::pair{"{data}", &data}, std::pair{"{assets}", &assets}}) {
            if (const auto at = a.find(key); at != std::string::npos) a.replace(at, std::string(key).size(), dir->Path().string());
        }
    }
    std::vector<std::string> all = {"--headless", "--frames", "3", "--data-dir", data.Path().string()};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = gp::test::RunProcess(gp::test::GlitterpotExe(), all,
                                        {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"}, fileSizeLimit);
    return {r.exitCode, r.output};
}

// SQL on the save file with a plain connection: the first column of the first row ("" if none).
std::string Sql(const std::filesystem::path& file, const std::string& sql) {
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
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
}

std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (const char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// A bucket entry holding `table`, its Base64 broken into lines of 76 as MIME tools write it.
std::string WrappedRecord(const std::string& table) {
    std::string base64 = LMCore::SaveData::Base64::Encode(*LMCore::SaveData::GZip::Compress(table));
    for (std::size_t at = 76; at < base64.size(); at += 78) base64.insert(at, "\\n");
    return R"({"compressed":true, "data":")" + base64 + R"(", "version":"0.0.1.0"})";
}

// The statistics bucket's boot count as the game stored it, -1 when it cannot be read.
int StoredBootCount(const std::filesystem::path& save) {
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

std::string Nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += "{}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

TEST(BadInputEndToEnd, AssetsAndNamesEndInTheirDefinedOutcome) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // written into the assets folder
        std::vector<std::string> args;
        int exitCode;
        std::string line;  // printed once
    };
    const std::string longName(300, 'a');
    const std::vector<Case> cases = {
        {"a scene name too long for a file name", {}, {"--assets-dir", "{assets}", "--scene", longName}, 2,
         "glitterpot: no scene named 'aaaa"},
        {"an assets folder path too long for the file system", {},
         {"--assets-dir", "{assets}/" + std::string(200, 'b') + "/" + std::string(200, 'c')}, 2,
         "glitterpot: no scene named 'Main'"},
        {"a prefab that places itself",
         {{"resources/Loop.prefab.json", R"({"objects": [{"name": "Loop", "children": [{"name": "In", "prefab": "Loop"}]}]})"},
          {"scenes/Cycle.scene.json", R"({"objects": [{"name": "C", "prefab": "Loop"}]})"}},
         {"--assets-dir", "{assets}", "--scene", "Cycle"}, 0,
         "Loop.prefab.json: /Loop/In: cannot load resource \"Loop\": it contains itself (Loop -> Loop)"},
        {"children 20,000 deep",
         {{"scenes/Deep.scene.json", R"({"objects": [)" + Nested(20000) + "]}"}},
         {"--assets-dir", "{assets}", "--scene", "Deep"}, 0, "objects nest deeper than 64 levels"},
        {"a grain count that would exhaust memory",
         {{"scenes/Grains.scene.json",
           R"({"objects": [{"name": "G", "components": [{"type": "Showcase", "fields": {"m_grainCount": 2000000000}}]}]})"}},
         {"--assets-dir", "{assets}", "--scene", "Grains"}, 0,
         "Grains.scene.json: /G (Showcase): field m_grainCount: 2000000000 is out of range (0 to 1000000)"},
    };
    for (const Case& c : cases) {
        TempDir data, assets;
        for (const auto& [path, text] : c.files) assets.Write(path, text);
        const GameRun run = RunGame(data, assets, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        const auto first = run.output.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << run.output;
        EXPECT_EQ(run.output.find(c.line, first + 1), std::string::npos) << c.what << ": said more than once";
    }
}

TEST(BadInputEndToEnd, SavesAndOutputsEndInTheirDefinedOutcome) {
    using Path = std::filesystem::path;
    struct Case {
        const char* what;
        std::function<void(const Path& data)> before;  // prepares the data folder
        std::vector<std::string> args;
        long long fileSizeLimit;
        int exitCode;
        std::string line;                             // printed once
        std::function<void(const Path& data)> after;  // checks what was kept
    };
    const auto save = [](const Path& data) { return data / "prefs.sqlite3"; };
    const auto storeWith = [&](std::string sql) {
        return [&, sql](const Path& data) { SqlExec(save(data), sql); };
    };
    const std::string ourTable =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL);";
    const auto movedAside = [](const Path& data) {
        int moved = 0;
        for (const auto& e : std::filesystem::directory_iterator(data)) {
            if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) ++moved;
        }
        EXPECT_EQ(moved, 1);
    };
    const auto nothing = [](const Path&) {};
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
        {"a log file that cannot be written",
         nothing,
         {},
         0,
         0,
         "Debugger: cannot write the log file",
         nothing},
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
             EXPECT_EQ(
                 Sql(save(data),
                     "SELECT value FROM prefs WHERE key LIKE 'BUCKET\\_USE\\_STATS.damaged-%' ESCAPE '\\'"),
                 "garbage{");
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
             EXPECT_EQ(
                 Sql(save(data), "SELECT count(*) FROM prefs WHERE key LIKE 'BUCKET_USE_STATS.damaged-%'"),
                 "1");
             EXPECT_EQ(StoredBootCount(save(data)), 1);
             EXPECT_NE(Sql(save(data), "SELECT value FROM prefs WHERE key = 'Audio'"), "");
         }},
        {"another program's database",
         storeWith("CREATE TABLE notes(t); INSERT INTO notes VALUES('mine')"),
         {},
         -1,
         0,
         "not a preference store",
         [&](const Path& data) {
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
        const GameRun run = RunGame(data, assets, c.args, c.fileSizeLimit);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output.substr(0, 4000);
        const auto first = run.output.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << run.output.substr(0, 4000);
        EXPECT_EQ(run.output.find(c.line, first + 1), std::string::npos) << c.what << ": said more than once";
        EXPECT_LT(run.output.size(), 64u << 10) << c.what << ": the output echoes the input";
        c.after(data.Path());
    }
}

TEST(BadInputEndToEnd, EveryOrdinaryQuitSignalSavesAndASecondRunIsRefused) {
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
            std::ifstream log(data / "glitterpot.log");
            const std::string text((std::istreambuf_iterator<char>(log)), {});
            if (text.find("requesting level index 0") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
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
    std::filesystem::remove(file);
    if (bytes != "-") std::ofstream(file, std::ios::binary) << bytes;
}

std::string Prepended(const std::string& head, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return head + std::string(std::istreambuf_iterator<char>(in), {});
}

// A PNG's signature and header alone, claiming `width` x `height` pixels.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    const auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

// An asset that does not load in the middle of play: the error is logged once, the piece that
// needed it is left out, and both levels are played to the end (the second after the first one's
// pictures have been released).
TEST(BadInputEndToEnd, ABrokenAssetLeavesOutItsPieceAndTheLevelsPlayOn) {
    struct Case {
        const char* what;
        std::string file;   // under assets/
        std::string bytes;  // "-": removed
        std::string line;   // logged once
    };
    const std::string layer0 = "art/baked/Avocado/layer0";
    const auto assets = std::filesystem::path(GP_SOURCE_DIR) / "assets";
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
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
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
        for (std::string& e : env) putenv(e.data());
        if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) _exit(126);
        const rlimit limit{value, value};
        if (setrlimit(resource, &limit) != 0) _exit(125);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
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
    const bool manyCores = std::thread::hardware_concurrency() >= 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sanitizers reserve terabytes of address space; only the root can run as another user.
        if (c.resource == RLIMIT_AS && SANITIZED) continue;
        if (c.asNobody && geteuid() != 0) continue;
        TempDir data;
        std::filesystem::permissions(data.Path(), std::filesystem::perms::all);
        // The leak check at exit needs a thread of its own, which the process limit refuses.
        const GameRun run =
            RunLimited({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.Path().string()},
                       c.resource, c.value, c.asNobody ? std::optional<uid_t>(65534) : std::nullopt,
                       {"ASAN_OPTIONS=detect_leaks=0"});
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
        EXPECT_NE(run.output.find("level complete: level 1, index 0"), std::string::npos)
            << run.output.substr(0, 4000);
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos);
        if (manyCores) {
            const auto first = run.output.find("jobs: ");
            ASSERT_NE(first, std::string::npos) << run.output.substr(0, 4000);
            EXPECT_NE(run.output.find(c.line, first), std::string::npos) << run.output.substr(first, 300);
            EXPECT_EQ(run.output.find("jobs: ", first + 1), std::string::npos) << "said more than once";
        }
    }
}

}  // namespace

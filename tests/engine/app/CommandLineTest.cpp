/*
 * Tests the ways a program is told from outside what to do, in two layers. The first calls parsers
 * directly: argument lists become settings or an error, timeline text becomes events sorted by
 * frame, and locale names are split into language and region. The second starts the Glitterpot
 * program as a child process and judges it by exit code, output and the files it leaves. Temporary
 * folders keep the saves and logs of those runs apart, and SCOPED_TRACE names the failing row
 * where a test loops over a table.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/app/CommandLine.h"
#include "engine/app/ScriptedInput.h"
#include "engine/platform/Device.h"
#include "engine/render/Shader.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

using test::RunProcess;

TEST(CommandLine, FlagsAndTheirErrors) {
    struct Case {
        std::vector<std::string> args;
        CommandLineResult::Action action;
        // Part of the expected message; where it is empty, neither the text nor its being one line
        // is checked, just the action.
        std::string errorPart;
    };
    // The row at index 2 is parsed again after the loop, so a new row belongs after it. The two
    // large seeds lie on either side of the 64-bit limit: 18446744073709551615 is 2^64 - 1 and
    // must be taken, 99999999999999999999 is beyond it and must be refused rather than wrapped or
    // clamped.
    const Case cases[] = {
        {{}, CommandLineResult::Action::RUN, ""},
        {{"--help"}, CommandLineResult::Action::HELP, ""},
        {{"--headless", "--frames", "30", "--fixed-dt=0.02", "--seed", "18446744073709551615", "--scene",
          "Showcase", "--window", "1080x1920", "--data-dir", "/tmp/x", "--input", "f.txt", "--screenshot",
          "o.png", "--stats"},
         CommandLineResult::Action::RUN,
         ""},
        {{"--no-such-flag"}, CommandLineResult::Action::ERROR, "unknown option '--no-such-flag'"},
        {{"--frames"}, CommandLineResult::Action::ERROR, "--frames needs"},
        {{"--frames", "0"}, CommandLineResult::Action::ERROR, "at least 1"},
        {{"--frames", "3x"}, CommandLineResult::Action::ERROR, "'3x'"},
        {{"--fixed-dt", "-1"}, CommandLineResult::Action::ERROR, "--fixed-dt"},
        {{"--fixed-dt", "nan"}, CommandLineResult::Action::ERROR, "--fixed-dt"},
        {{"--seed", "-4"}, CommandLineResult::Action::ERROR, "--seed"},
        {{"--seed", "99999999999999999999"}, CommandLineResult::Action::ERROR, "--seed"},
        // Only digits: no blank, sign or exponent that strtoull would take.
        {{"--seed", " -1"}, CommandLineResult::Action::ERROR, "--seed"},
        {{"--seed", "+5"}, CommandLineResult::Action::ERROR, "--seed"},
        {{"--frames", " 30"}, CommandLineResult::Action::ERROR, "--frames"},
        {{"--window", "+540x960"}, CommandLineResult::Action::ERROR, "--window"},
        {{"--fixed-dt", " 0.02"}, CommandLineResult::Action::ERROR, "--fixed-dt"},
        {{"--fixed-dt", "1e-2"}, CommandLineResult::Action::ERROR, "--fixed-dt"},
        {{"--screenshot-at", "+5", "--screenshot", "o.png"},
         CommandLineResult::Action::ERROR,
         "--screenshot-at"},
        {{"--window", "540"}, CommandLineResult::Action::ERROR, "--window"},
        {{"--headless=yes"}, CommandLineResult::Action::ERROR, "takes no value"},
        {{"--stats=on"}, CommandLineResult::Action::ERROR, "takes no value"},
        {{"--data-dir"}, CommandLineResult::Action::ERROR, "--data-dir needs"},
        {{"--version"}, CommandLineResult::Action::VERSION, ""},
        {{"--headless", "--version"}, CommandLineResult::Action::VERSION, ""},
        {{"--version=2"}, CommandLineResult::Action::ERROR, "takes no value"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        CommandLineResult r = CommandLine::Parse(c.args);
        EXPECT_EQ(r.action, c.action) << r.error;
        if (!c.errorPart.empty()) {
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        }
    }
    CommandLineResult full = CommandLine::Parse(cases[2].args);
    EXPECT_TRUE(full.settings.headless);
    EXPECT_EQ(full.settings.frames, 30);
    EXPECT_DOUBLE_EQ(*full.settings.fixedDt, 0.02);
    EXPECT_EQ(*full.settings.seed, 18446744073709551615ull);
    EXPECT_EQ(full.settings.firstScene, "Showcase");
    EXPECT_EQ(full.settings.windowWidth, 1080);
    EXPECT_EQ(full.settings.windowHeight, 1920);
    EXPECT_TRUE(full.settings.stats);
    EXPECT_FALSE(CommandLine::Parse({}).settings.stats) << "off by default";
}

// Flags a program adds travel inside its EngineSettings. Usage prints them from there, and Parse
// hands back settings that hold their values, while the program's own object stays as it was: the
// later parse without arguments finds --attract unset.
TEST(CommandLine, AProgramAddsItsOwnFlagsWithTheirHelp) {
    using Kind = ProgramFlags::Kind;
    EngineSettings program;
    program.appName = "demo";
    program.firstScene = "Title";
    // The fields are the flag, its kind, the placeholder for its value, the help text and the
    // words that complete "needs ..." when the value is missing. A switch takes no value, so it
    // leaves two of them empty.
    program.programFlags.Add({"--attract", Kind::SWITCH, "", "plays by itself", ""});
    program.programFlags.Add(
        {"--rounds", Kind::COUNT, "N", "stop after N rounds\nof play", "a number of rounds"});
    program.programFlags.Add({"--profile", Kind::TEXT, "NAME", "whose save to play", "a profile name"});
    program.programFlags.Add({"--headless", Kind::SWITCH, "", "the program's own", ""});  // the engine's wins

    // After the engine's own, in the engine's layout; the first scene is the program's.
    const std::string usage = CommandLine::Usage(program);
    EXPECT_NE(usage.find("  --scene NAME           first scene (default Title)\n"), std::string::npos)
        << usage;
    const std::size_t own = usage.find(
        "  --attract              plays by itself\n"
        "  --rounds N             stop after N rounds\n"
        "                         of play\n"
        "  --profile NAME         whose save to play\n");
    // Needed before the comparison below: npos is the largest size_t, so with the block missing,
    // any position found for --assets-dir would pass as smaller.
    ASSERT_NE(own, std::string::npos) << usage;
    EXPECT_LT(usage.find("--assets-dir"), own) << usage;
    EXPECT_EQ(CommandLine::Usage(EngineSettings{}).find("(default Title)"), std::string::npos);

    const CommandLineResult r =
        CommandLine::Parse({"--attract", "--rounds", "3", "--profile=ann", "--headless"}, program);
    ASSERT_EQ(r.action, CommandLineResult::Action::RUN) << r.error;
    EXPECT_TRUE(r.settings.programFlags.IsSet("--attract"));
    EXPECT_EQ(r.settings.programFlags.Count("--rounds"), 3);
    EXPECT_EQ(r.settings.programFlags.Text("--profile"), "ann");
    EXPECT_TRUE(r.settings.headless);
    EXPECT_FALSE(r.settings.programFlags.IsSet("--headless"));
    EXPECT_EQ(r.settings.firstScene, "Title");
    const CommandLineResult none = CommandLine::Parse({}, program);
    EXPECT_FALSE(none.settings.programFlags.IsSet("--attract"));
    // The second argument is what Count returns when the flag was not given, here 7.
    EXPECT_EQ(none.settings.programFlags.Count("--rounds", 7), 7);

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--attract=1"}, "--attract takes no value"},
        {{"--rounds"}, "--rounds needs a number of rounds"},
        {{"--rounds", "0"}, "--rounds needs a whole number of at least 1, not '0'"},
        {{"--rounds", "+3"}, "--rounds needs a whole number of at least 1, not '+3'"},
        {{"--profile"}, "--profile needs a profile name"},
        {{"--profile="}, "--profile needs a profile name"},
    };
    for (const auto& [args, error] : bad) {
        SCOPED_TRACE(args.front());
        const CommandLineResult e = CommandLine::Parse(args, program);
        EXPECT_EQ(e.action, CommandLineResult::Action::ERROR);
        EXPECT_EQ(e.error, error);
    }
    // Another program's flags are no flags of this one.
    EXPECT_EQ(CommandLine::Parse({"--attract"}).error, "unknown option '--attract' (see --help)");
}

TEST(ScriptedInput, ParsesTimelinesAndRejectsBadLines) {
    std::vector<ScriptedEvent> events;
    std::string error;
    // The comments and the blank line give no events, so eight lines make six. Sorted by frame
    // they are pause and resume at 2, press at 3, move at 4, release at 5 and tap at 9; pause and
    // resume share a frame and must keep the order they were written in.
    ASSERT_TRUE(ScriptedInput::Parse(
        "# drag\n3 press 10 20\n4 move 15 20   # right\n\n5 release\n2 pause\n2 resume\n9 tap 1 2\n", events,
        &error))
        << error;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::PAUSE) << "sorted by frame";
    EXPECT_EQ(events[2].frame, 3);
    EXPECT_EQ(events[2].position, Vec2(10, 20));
    EXPECT_FALSE(events[4].hasPosition);

    const std::pair<const char*, const char*> bad[] = {
        {"x press 1 2", "line 1: bad frame number"},
        {"0 press 1 2", "start at 1"},
        {"1 jump", "unknown action"},
        {"1 press", "needs a position"},
        {"1 press 1", "needs x and y"},
        {"1 pause 3 4", "takes no position"},
        {"1 move 1 2 3", "unexpected"},
        {"\n\n1 release abc", "line 3"},
        {"1 tap 1e308 5", "x \"1e308\" is beyond the range of a coordinate"},
        {"1 tap 5 -1e39", "y \"-1e39\" is beyond the range of a coordinate"},
        {"1 tap 5 y", "y \"y\" is not a number"},
        {"1 tap nan 5", "unexpected \"nan\""},
        {"\xEF\xBB\xBF"
         "1 tap 1 2",
         "line 1: the file begins with a UTF-8 byte-order mark"},
        // An invisible byte is shown where it is.
        {"1\xC2\xA0tap 1 2", "bad frame number \"1\\xC2\\xA0tap\""},
        {"1 t\xE2\x80\x8B"
         "ap 1 2",
         "unknown action \"t\\xE2\\x80\\x8Bap\""},
    };
    for (auto& [text, part] : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ScriptedInput::Parse(text, events, &error));
        EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

// Under a locale with a decimal comma, strtod stops at the point and reads 0.5 as 0. The assertion
// on it proves that the locale is in force; without it, the checks that follow would also pass for
// a parser that follows the locale.
TEST(Numbers, CommandLineTimelinesAndShadersReadTheSameInAnyLocale) {
    test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "localedef cannot make a de_DE locale here";
    // What a locale-following parse would make of the same text.
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0);

    const CommandLineResult r = CommandLine::Parse({"--fixed-dt", "0.02"});
    ASSERT_EQ(r.action, CommandLineResult::Action::RUN) << r.error;
    EXPECT_DOUBLE_EQ(*r.settings.fixedDt, 0.02);

    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Parse("1 tap 1.5 -2.25\n", events, &error)) << error;
    EXPECT_EQ(events.at(0).position, Vec2(1.5f, -2.25f));

    const auto shader = Shader::FromSource("Comma",
                                           "#pragma property float _X 0.5\n"
                                           "#pragma property color _C 0.25 1 1 0.75\n");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->FindProperty("_X")->value.x, 0.5f);
    EXPECT_EQ(shader->FindProperty("_C")->value.x, 0.25f);
    EXPECT_EQ(shader->FindProperty("_C")->value.w, 0.75f);
}

// The part before the underscore is the language and the part after it the region, put in
// capitals; a codeset after the point and a modifier after @ are dropped, so pt_br.utf8@euro gives
// pt and BR. C and POSIX name no language and give two empty strings.
TEST(Device, LocaleGivesLanguageAndRegion) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"de_AT.UTF-8", "de", "AT"},     {"en_US", "en", "US"}, {"fr", "fr", ""},    {"C", "", ""},
        {"pt_br.utf8@euro", "pt", "BR"}, {"", "", ""},          {"C.UTF-8", "", ""}, {"POSIX", "", ""},
    };
    for (auto& [locale, lang, region] : cases) {
        std::string l, r;
        Device::ParseLocale(locale, &l, &r);
        EXPECT_EQ(l, lang) << locale;
        EXPECT_EQ(r, region) << locale;
    }
}

TEST(Glitterpot, HeadlessRunLeavesTheSaveFile) {
    test::TempDir dir;
    auto r = RunProcess(test::GlitterpotExe(),
                        {"--headless", "--frames", "30", "--data-dir", dir.Path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    sqlite3* db = nullptr;
    // Opened read-only, a missing file is an error; with the flag that creates one it would turn
    // into an empty database.
    ASSERT_EQ(sqlite3_open_v2((dir / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // sqlite_master keeps the text of the CREATE statement, so the searches below depend on its
    // exact wording and spacing.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'prefs'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    EXPECT_NE(sql.find("key TEXT PRIMARY KEY NOT NULL"), std::string::npos) << sql;
    EXPECT_NE(sql.find("CHECK (type IN ('int','float','string'))"), std::string::npos) << sql;
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(Glitterpot, DefaultDataFolderFollowsXdgDataHome) {
    test::TempDir home;
    auto r = RunProcess(test::GlitterpotExe(), {"--headless", "--frames", "2"},
                        {"XDG_DATA_HOME=" + home.Path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(home / "glitterpot/prefs.sqlite3")) << r.output;
}

TEST(Glitterpot, AnEmptyOrRelativeXdgDataHomeCountsAsUnset) {
    const std::string relative = "xdg-relative-" + std::to_string(getpid());
    for (const std::string& xdg : {std::string(), relative}) {
        SCOPED_TRACE("XDG_DATA_HOME='" + xdg + "'");
        test::TempDir home;
        // HOME points to the temporary folder, so the fallback .local/share is created there and
        // not in the home of whoever runs the tests. ALSOFT_DRIVERS=null gives OpenAL Soft an
        // output that needs no sound device.
        auto r = RunProcess(test::GlitterpotExe(), {"--headless", "--frames", "2"},
                            {"XDG_DATA_HOME=" + xdg, "HOME=" + home.Path().string(), "ALSOFT_DRIVERS=null"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(std::filesystem::exists(home / ".local/share/glitterpot/prefs.sqlite3")) << r.output;
        EXPECT_FALSE(std::filesystem::exists(relative)) << "made relative to the working folder";
        // Clears up after a failed check; a path that does not exist is no error for remove_all.
        std::filesystem::remove_all(relative);
    }
}

TEST(Glitterpot, BadFlagsExitWithCodeTwoAndOneLine) {
    test::TempDir dir;
    dir.Write("bad-input.txt", "1 wiggle\n");
    // The first two rows fail on the flags alone. The others are well-formed and fail on what they
    // name: an unknown scene, a missing timeline, a timeline with a bad line, and a data folder
    // that is really a file.
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-flag"},
        {"--frames", "-3"},
        {"--headless", "--frames", "1", "--data-dir", dir.Path().string(), "--scene", "NoSuchScene"},
        {"--headless", "--frames", "1", "--data-dir", dir.Path().string(), "--input",
         (dir / "missing.txt").string()},
        {"--headless", "--frames", "1", "--data-dir", dir.Path().string(), "--input",
         (dir / "bad-input.txt").string()},
        {"--headless", "--frames", "1", "--data-dir", (dir / "bad-input.txt").string()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        auto r = RunProcess(test::GlitterpotExe(), args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        // One line of our own (engine start-up may log info lines before it).
        int ours = 0;
        for (size_t p = 0; (p = r.output.find("glitterpot: ", p)) != std::string::npos; ++p) ours++;
        EXPECT_EQ(ours, 1) << r.output;
    }
    auto help = RunProcess(test::GlitterpotExe(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--fixed-dt"), std::string::npos);
}

TEST(Glitterpot, VersionIsPrintedAndIsTheLogsFirstLine) {
    const auto version = RunProcess(test::GlitterpotExe(), {"--version"});
    ASSERT_EQ(version.exitCode, 0) << version.output;
    const std::string line = version.output.substr(0, version.output.find('\n'));
    // "glitterpot 1.2.3", and from a checkout " (commit <12 hex digits>)" or "(commit ..., modified)".
    auto isVersionLine = [](const std::string& text) {
        const std::string name = "glitterpot ", open = " (commit ";
        if (text.rfind(name, 0) != 0) return false;
        // Without a commit part find gives npos, and min turns that into the length: in
        // "glitterpot 1.2.3" the number starts at 11, end is 16 and rest is empty.
        const std::size_t end = std::min(text.find(' ', name.size()), text.size());
        const std::string number = text.substr(name.size(), end - name.size());
        if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos ||
            std::count(number.begin(), number.end(), '.') != 2) {
            return false;
        }
        const std::string rest = text.substr(end);
        if (rest.empty()) return true;
        // 13 stands for the 12 hex digits and at least the closing bracket. A shorter rest is
        // turned down here, so that the cuts below stay inside the text.
        if (rest.rfind(open, 0) != 0 || rest.size() < open.size() + 13) return false;
        const std::string hash = rest.substr(open.size(), 12), tail = rest.substr(open.size() + 12);
        return hash.find_first_not_of("0123456789abcdef") == std::string::npos &&
               (tail == ")" || tail == ", modified)");
    };
    EXPECT_TRUE(isVersionLine(line)) << line;

    test::TempDir dir;
    const auto run =
        RunProcess(test::GlitterpotExe(), {"--headless", "--frames", "1", "--data-dir", dir.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream log(dir / "glitterpot.log");
    std::string first;
    std::getline(log, first);
    // The size is compared first because the subtraction is unsigned and would wrap for a log line
    // shorter than the version. It must be longer, as a prefix with [info] comes before the
    // version text.
    EXPECT_TRUE(first.size() > line.size() &&
                first.compare(first.size() - line.size(), line.size(), line) == 0 &&
                first.find("[info] ") != std::string::npos)
        << first;
}

TEST(Glitterpot, SigtermQuitsThroughTheNormalPath) {
    test::TempDir dir;
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string exe = test::GlitterpotExe();
        const std::string d = dir.Path().string();
        execl(exe.c_str(), exe.c_str(), "--headless", "--data-dir", d.c_str(), static_cast<char*>(nullptr));
        // Reached when execl failed. _exit ends the copy of the test process at once, without
        // running its exit handlers or going on with the tests; the parent then sees 127 instead
        // of 0.
        _exit(127);
    }
    // The save file appears once the engine is up, after the quit handlers are in place.
    for (int i = 0; i < 500 && !std::filesystem::exists(dir / "prefs.sqlite3"); ++i) {
        // 500 waits of 20 ms give the start ten seconds; after that the test goes on and sends the
        // signal anyway.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // SIGTERM's default action would end the process by signal, and WIFEXITED would be false.
    // WEXITSTATUS below has a meaning only after a normal exit, hence the assertion.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3"));
}

}  // namespace
}  // namespace gp

/*
 * Checks the game's log file through its life: Debugger::Initialise moves the last run's file
 * aside and opens a new one, later log lines land in it, and stopping the engine closes it. The
 * tests act out several runs by restarting the engine on the same data folder, then compare the
 * files on disk with the lines seen by a LogCapture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Debugging/Debugger.h"
#include "tests/support/EngineFixture.h"

using LMCore::Debugging::Debugger;
using LMCore::Debugging::DebugSystems;

namespace {

// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes when the file is missing.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DebuggerTest : public gp::test::EngineTest {
protected:
    std::filesystem::path Current() const { return m_data / "glitterpot.log"; }
    std::filesystem::path Previous() const { return m_data / "glitterpot.previous.log"; }
};

TEST_F(DebuggerTest, EachRunKeepsThePreviousRunsLogBesideItsOwn) {
    const char* lines[] = {"line of run 1", "line of run 2", "line of run 3"};
    for (int run = 0; run < 3; ++run) {
        // The fixture has already started the engine for the first run. Each later pass moves the
        // files along: after run 3 the current file holds run 3, the previous one run 2, and run 1
        // is gone.
        if (run > 0) StartEngine(m_settings);
        Debugger::Initialise(DebugSystems::All());
        EXPECT_EQ(Debugger::LogFilePath(), Current());
        gp::Log::Warning(lines[run]);
    }
    const std::string current = ReadFile(Current());
    const std::string previous = ReadFile(Previous());
    EXPECT_NE(current.find("[warning] line of run 3"), std::string::npos) << current;
    EXPECT_EQ(current.find("run 2"), std::string::npos) << current;
    EXPECT_NE(previous.find("line of run 2"), std::string::npos) << previous;
    EXPECT_EQ(previous.find("run 1"), std::string::npos) << "only one earlier run is kept";
    EXPECT_FALSE(std::filesystem::exists(m_data / "glitterpot.previous.previous.log"));

    // The file is closed with the engine: later lines go nowhere near it.
    gp::Engine::Stop();
    // Logging must still work without a file, and the line must not reopen the closed one.
    gp::Log::Warning("after the run");
    EXPECT_EQ(ReadFile(Current()).find("after the run"), std::string::npos);
}

TEST_F(DebuggerTest, ASwitchedOffSystemKeepsOnlyItsWarningsAndErrors) {
    Debugger::Initialise(DebugSystems::All());
    const gp::test::LogCapture log(gp::LogLevel::INFO);
    Debugger::SetLoggingEnabled(false, DebugSystems::HAPTICS);
    Debugger::Log(DebugSystems::HAPTICS, "pulse");
    Debugger::LogWarning(DebugSystems::HAPTICS, "no vibrator");
    Debugger::LogError(DebugSystems::HAPTICS, "broken");
    Debugger::Log(DebugSystems::AUDIO, "clip");
    // Only "pulse" is dropped. The AUDIO line shows that the switch affects one system and leaves
    // the others alone.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"Haptics: no vibrator", "Haptics: broken", "Audio: clip"}));
    // Read while the engine still has the file open, so a line has to reach the disk without
    // waiting for the close.
    EXPECT_NE(ReadFile(Current()).find("[info] Audio: clip"), std::string::npos);

    // Switches belong to one run.
    StartEngine(m_settings);
    EXPECT_TRUE(Debugger::IsLoggingEnabled(DebugSystems::HAPTICS));
}

// When the old log cannot be moved aside it is appended to, never overwritten; when no log file
// can be opened at all the game logs to stderr only.
TEST_F(DebuggerTest, ALogThatCannotBeRotatedIsKept) {
    // A non-empty folder under the second name blocks the rename.
    std::filesystem::create_directories(Previous() / "blocker");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // Initialise looks at the file.
    std::ofstream(Current()) << "old run\n";
    {
        const gp::test::LogCapture log;
        Debugger::Initialise(DebugSystems::All());
        EXPECT_EQ(log.Count(gp::LogLevel::WARNING), 1) << log.All();
        gp::Log::Warning("new run");
        EXPECT_EQ(Debugger::LogFilePath(), Current());
    }
    const std::string text = ReadFile(Current());
    // Position 0 demands that the old text still opens the file, which rules out both truncation
    // and writing over it.
    EXPECT_EQ(text.rfind("old run\n", 0), 0u) << text;
    EXPECT_NE(text.find("new run"), std::string::npos) << text;

    StartEngine(m_settings);
    std::filesystem::remove(Current());
    std::filesystem::create_directories(Current() / "blocker");  // no file can be opened there
    const gp::test::LogCapture log;
    Debugger::Initialise(DebugSystems::All());
    EXPECT_TRUE(Debugger::LogFilePath().empty());
    // The folder from the first half still blocks the rename, and now opening the file fails too,
    // which makes two warnings instead of one.
    EXPECT_EQ(log.Count(gp::LogLevel::WARNING), 2) << log.All();
    gp::Log::Info("still logged");
}

}  // namespace

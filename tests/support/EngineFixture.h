#pragma once
// Test helpers: a temporary folder, a started engine on it, frames at a fixed step, and a capture
// of log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"

namespace gp::test {

// A fresh folder under the system's temporary directory, removed again by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

// Collects log lines while alive.
class LogCapture {
public:
    explicit LogCapture(LogLevel minimum = LogLevel::WARNING);
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return m_lines; }
    int Count(LogLevel level) const;
    bool Contains(const std::string& text) const;
    std::string All() const;

private:
    int m_sink = 0;
    LogLevel m_minimum;
    std::vector<std::pair<LogLevel, std::string>> m_entries;
    std::vector<std::string> m_lines;
};

// A started engine with its own data and assets folders. No first scene is loaded unless the
// test asks for one.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the engine; tests that need settings other than the defaults call it again.
    void StartEngine(EngineSettings settings);
    // Starts it again on the game's own assets (the source tree's assets folder), optionally with
    // a first scene.
    void StartWithGameAssets(const std::string& firstScene = "");
    void Frame(int count = 1, double dt = 1.0 / 60.0);

    EngineSettings m_settings;
    TempDir m_data;
    TempDir m_assets;
};

// While alive, the process runs in a locale whose decimal point is a comma (de_DE, compiled
// into a temporary folder with localedef, since the machine may have none installed); back in
// the C locale afterwards. Active() is false when it could not be made.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return m_active; }

private:
    TempDir m_dir;
    bool m_active = false;
};

// The path of the built game program.
std::string GlitterpotExe();

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};
// What a started program may use; -1 / 0 for no limit.
struct ProcessLimits {
    // Taken alone, a number is the file size limit.
    ProcessLimits(long long fileSizeBytes = -1) : fileSize(fileSizeBytes) {}
    // No file the program writes may grow beyond this many bytes, as on a full disk (writes fail
    // with EFBIG instead of the default signal).
    long long fileSize = -1;
    // Ended by SIGALRM after this many seconds (exit code 128 + 14), so a hang fails the test
    // rather than stalling it.
    unsigned timeoutSeconds = 0;
};
// Runs a program with arguments (no shell), capturing what it prints.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {}, const ProcessLimits& limits = {});

}  // namespace gp::test

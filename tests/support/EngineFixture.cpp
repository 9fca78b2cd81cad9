/*
 * Gives tests throwaway folders, a record of log lines, an engine running on those folders, a
 * comma-decimal locale and a way to run other programs. Most helpers are scoped: the constructor
 * changes the disk, the log sinks or the process locale, and the destructor undoes it. The engine
 * fixture keeps its current settings in one member, so each restart builds on the last start, and
 * teardown stops the engine before the folders are deleted.
 */
#include "tests/support/EngineFixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>

namespace gp::test {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("gp-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        // An existing folder makes create_directory return false, so a name clash draws another
        // number instead of sharing the folder.
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    const auto file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

LogCapture::LogCapture(LogLevel minimum) : m_minimum(minimum) {
    // The sink holds this object's address, so the destructor has to remove it before the vectors
    // go away.
    m_sink = Log::AddSink([this](LogLevel level, std::string_view line) {
        if (level < m_minimum) return;
        m_entries.emplace_back(level, std::string(line));
        m_lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_sink); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    // Levels below the minimum were dropped by the sink, so asking for one gives 0.
    for (auto& [l, s] : m_entries) n += l == level ? 1 : 0;
    return n;
}

bool LogCapture::Contains(const std::string& text) const {
    for (auto& l : m_lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string LogCapture::All() const {
    std::string out;
    for (auto& l : m_lines) out += l + "\n";
    return out;
}

void EngineTest::SetUp() {
    m_settings = EngineSettings{};
    m_settings.headless = true;
    m_settings.dataDir = m_data.Path();
    m_settings.assetsDir = m_assets.Path();
    m_settings.firstScene = "";
    m_settings.seed = 1;
    StartEngine(m_settings);
}

void EngineTest::StartEngine(EngineSettings settings) {
    // The parameter is a copy, so callers may pass m_settings itself.
    m_settings = std::move(settings);
    std::string error;
    ASSERT_TRUE(Engine::Start(m_settings, &error)) << error;
}

void EngineTest::StartWithGameAssets(const std::string& firstScene) {
    // Keeps the headless flag, seed and temporary data folder of the last start.
    EngineSettings settings = m_settings;
    settings.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
    settings.firstScene = firstScene;
    StartEngine(settings);
}

void EngineTest::TearDown() { Engine::Stop(); }

void EngineTest::Frame(int count, double dt) {
    for (int i = 0; i < count; ++i) Engine::RunFrame(dt);
}

std::string GlitterpotExe() { return GP_GLITTERPOT_EXE; }

CommaLocale::CommaLocale() {
    const std::string dir = m_dir.Path().string();
    const std::string command = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    // Must precede setlocale, which looks for the compiled locale in this folder.
    setenv("LOCPATH", dir.c_str(), 1);
    m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
               std::string(std::localeconv()->decimal_point) == ",";
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, const ProcessLimits& limits) {
    ProcessResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // putenv keeps the pointer rather than a copy; the strings last until execv replaces the
        // process.
        for (const auto& e : extraEnv) putenv(const_cast<char*>(e.c_str()));
        if (limits.fileSize >= 0) {
            // An ignored signal stays ignored across the exec.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(limits.fileSize), static_cast<rlim_t>(limits.fileSize)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A pending alarm survives the exec.
        if (limits.timeoutSeconds > 0) alarm(limits.timeoutSeconds);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    // While the parent holds a write end, read would never report end of file.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    // Drained before waiting, since a child blocked on a full pipe would never exit.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its own code; death by signal 9 gives 128 + 9 = 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace gp::test

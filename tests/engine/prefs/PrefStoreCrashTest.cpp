#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/CrashGeneration.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

using namespace gp;
using namespace gp::test;

namespace {

// The crash child with its stdout on a pipe.
class Child {
public:
    Child(const std::filesystem::path& file, const char* mode) {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(GP_CHILD_prefs_crash_child, GP_CHILD_prefs_crash_child, file.c_str(), mode,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    ~Child() {
        if (m_pid > 0) Kill();
        if (m_fd >= 0) close(m_fd);
    }

    // The next line, or nothing at end of output or after the timeout.
    std::optional<std::string> ReadLine(int timeoutMs = 10000) {
        for (;;) {
            if (auto nl = m_buffer.find('\n'); nl != std::string::npos) {
                std::string line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return line;
            }
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[256];
            const ssize_t n = read(m_fd, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // SIGKILL and reap; true when the child died of that signal (not of its own failure).
    bool Kill() {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
};

int NumberAfter(const std::string& line, const std::string& word) {
    if (line.rfind(word + " ", 0) != 0) return -1;
    return std::stoi(line.substr(word.size() + 1));
}

}  // namespace

// Kills the child at random moments, many inside a flush. After every kill the file is intact and
// holds exactly one committed generation: the last one the child reported, or the one it
// committed but was killed before reporting.
TEST(PrefStoreCrash, KilledWhileFlushingKeepsExactlyOneCommittedGeneration) {
    constexpr int KILLS = 60;
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    const auto journal = dir / "prefs.sqlite3-journal";
    std::mt19937 rng(20240611);
    int stored = 0, killedMidFlush = 0;

    for (int k = 0; k < KILLS; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        Child child(file, "loop");
        const auto open = child.ReadLine();
        ASSERT_TRUE(open.has_value()) << "the child did not start";
        ASSERT_EQ(NumberAfter(*open, "open"), stored);

        int reported = stored;
        // Every other kill lets one flush through first, so that later generations get committed
        // however slow the disk is.
        if (k % 2 == 0) {
            const auto line = child.ReadLine();
            ASSERT_TRUE(line.has_value());
            reported = NumberAfter(*line, "committed");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ASSERT_TRUE(child.Kill()) << "the child failed on its own";
        while (auto line = child.ReadLine(1000)) {
            reported = std::max(reported, NumberAfter(*line, "committed"));
        }

        if (std::filesystem::exists(journal)) ++killedMidFlush;
        ASSERT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");

        ProblemLog log;
        PrefStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_TRUE(log.Lines().empty());
        const int generation = store.GetInt("generation", 0);
        ASSERT_TRUE(generation == reported || generation == reported + 1)
            << "read generation " << generation << ", last reported " << reported;
        ASSERT_EQ(CheckGeneration(store, generation), "") << "generation " << generation;
        stored = generation;
    }
    EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
    // Without this the kills would not have tested anything.
    EXPECT_GT(killedMidFlush, 0);
    std::printf("kills: %d, inside a flush: %d, generations committed: %d\n", KILLS, killedMidFlush, stored);
}

TEST(PrefStoreCrash, ChangesAfterTheLastFlushDieWithTheProcess) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    Child child(file, "hold");
    ASSERT_TRUE(child.ReadLine().has_value());
    const auto committed = child.ReadLine();
    const auto unflushed = child.ReadLine();
    ASSERT_TRUE(committed && unflushed);
    ASSERT_EQ(NumberAfter(*committed, "committed"), 1);
    ASSERT_EQ(NumberAfter(*unflushed, "unflushed"), 1);
    ASSERT_TRUE(child.Kill());

    PrefStore store(file);
    EXPECT_EQ(store.GetInt("generation"), 1);
    EXPECT_EQ(CheckGeneration(store, 1), "");
}

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "core/SaveData/SaveDataManager.h"
#include "game/persistence/Lumaro.h"
#include "game/persistence/ProjectSaveDataInterface.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"
#include "tests/game/persistence/SaveCrashValues.h"

namespace {

using Clock = std::chrono::steady_clock;

LMCore::SaveData::SaveDataManager* s_store = nullptr;

// The crash child with its stdout on a pipe.
class Child {
public:
    Child(const std::filesystem::path& file, int first) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string firstText = std::to_string(first);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(GP_CHILD_save_crash_child, GP_CHILD_save_crash_child, file.c_str(), firstText.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    ~Child() {
        if (m_fd >= 0) close(m_fd);
    }

    // Waits until the output holds `count` copies of `text` (true), or the output ends or times out.
    bool WaitFor(std::string_view text, int count = 1) {
        while (Count(text) < count) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0 || !ReadSome()) return false;
        }
        return true;
    }
    // Kills the child and returns its wait status; its output is complete afterwards.
    int Kill() {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        while (ReadSome()) {
        }
        return status;
    }
    // The last generation the child reported saved, -1 for none.
    int LastSaved() const {
        std::istringstream lines(m_output);
        std::string word;
        int last = -1;
        while (lines >> word) {
            if (word == "saved") lines >> last;
        }
        return last;
    }

private:
    int Count(std::string_view text) const {
        int n = 0;
        for (std::size_t at = m_output.find(text); at != std::string::npos; at = m_output.find(text, at + 1))
            ++n;
        return n;
    }
    bool ReadSome() {
        char chunk[4096];
        const ssize_t n = read(m_fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        m_output.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_output;
};

}  // namespace

// The child saves generation after generation and is killed at random moments: mostly while it
// saves (after a random number of saves, at a random point of the next one), sometimes while it
// starts and loads the store. The moments are measured from the child's own pace, so they land
// alike on a fast machine and under a sanitizer. After every kill the store opens, every bucket
// decodes, and all of them hold one generation: the last one the child reported, or the one it
// was saving then.
TEST(SaveCrashSafety, EveryKillLeavesOneWholeSavedGeneration) {
    using std::chrono::microseconds;
    constexpr int KILLS = 200;
    const savetest::TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    std::mt19937 random(12345);
    const auto upTo = [&random](microseconds limit) {
        return microseconds(std::uniform_int_distribution<long>(0, limit.count())(random));
    };
    Lumaro::SetSaveDataSource([] { return s_store; });

    int stored = 0;  // the generation the store held after the previous kill
    int runsThatSaved = 0;
    microseconds startUp(20000);  // how long a child takes to load the store, measured
    microseconds oneSave(2000);   // how long one save takes, measured
    for (int i = 0; i < KILLS; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const int first = (i + 1) * 10000;
        const auto started = Clock::now();
        Child child(file, first);
        if (i % 8 == 7) {
            std::this_thread::sleep_for(upTo(startUp));
        } else {
            ASSERT_TRUE(child.WaitFor("ready\n"));
            const auto ready = Clock::now();
            startUp = std::chrono::duration_cast<microseconds>(ready - started);
            const int saves = i % 4;
            ASSERT_TRUE(child.WaitFor("saved ", saves));
            if (saves > 0) oneSave = std::chrono::duration_cast<microseconds>(Clock::now() - ready) / saves;
            std::this_thread::sleep_for(upTo(oneSave));
        }
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        const int lastSaved = child.LastSaved();

        ASSERT_TRUE(gp::Prefs::Open(file));
        savetest::LogCapture log;
        ProjectSaveDataInterface project;
        LMCore::SaveData::SaveDataManager store;
        store.Initialise(&project);
        s_store = &store;
        EXPECT_TRUE(log.Warnings().empty()) << log.Warnings()[0];
        for (const auto& bucket : store.Buckets()) {
            std::string error;
            const std::string text = gp::Prefs::GetString(bucket->GetBucketKey());
            EXPECT_TRUE(text.empty() || LMCore::SaveData::BucketRecord::Decode(text, error)) << error;
        }
        const int found = savecrash::ReadGeneration();
        s_store = nullptr;
        gp::Prefs::Close();

        if (lastSaved >= 0) {
            ++runsThatSaved;
            EXPECT_TRUE(found == lastSaved || found == lastSaved + 1)
                << "found " << found << " after saving " << lastSaved;
        } else {
            EXPECT_TRUE(found == stored || found == first)
                << "found " << found << ", stored before " << stored;
        }
        if (found < 0) break;
        stored = found;
    }
    Lumaro::SetSaveDataSource(nullptr);
    // The kills must land in the middle of the saving, not only before it starts.
    EXPECT_GT(runsThatSaved, KILLS / 2);
}

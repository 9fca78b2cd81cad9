#include <gtest/gtest.h>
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

LMCore::SaveData::SaveDataManager* s_store = nullptr;

struct ChildRun {
    int lastSaved = -1;  // the last generation the child reported saved, -1 for none
    int status = 0;
};

// Starts the child, kills it with SIGKILL after `delay` and collects what it reported.
ChildRun KillAfter(const std::filesystem::path& file, int first, std::chrono::microseconds delay) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string firstText = std::to_string(first);
        execl(GP_CHILD_save_crash_child, GP_CHILD_save_crash_child, file.c_str(), firstText.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    waitpid(pid, &run.status, 0);
    std::string output;
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
    close(fds[0]);
    std::istringstream lines(output);
    std::string word;
    int k = 0;
    while (lines >> word >> k) {
        if (word == "saved") run.lastSaved = k;
    }
    return run;
}

}  // namespace

// The child saves generation after generation and is killed at random moments, also while it
// opens the store or writes it. After every kill the store opens, every bucket decodes, and all
// of them hold one generation: the last one the child reported, or the one it was saving then.
TEST(SaveCrashSafety, EveryKillLeavesOneWholeSavedGeneration) {
    constexpr int KILLS = 200;
    const savetest::TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    Lumaro::SetSaveDataSource([] { return s_store; });

    int stored = 0;  // the generation the store held after the previous kill
    int runsThatSaved = 0;
    for (int i = 0; i < KILLS; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const int first = (i + 1) * 10000;
        const ChildRun run = KillAfter(file, first, std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << "child status " << run.status;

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

        if (run.lastSaved >= 0) {
            ++runsThatSaved;
            EXPECT_TRUE(found == run.lastSaved || found == run.lastSaved + 1)
                << "found " << found << " after saving " << run.lastSaved;
        } else {
            EXPECT_TRUE(found == stored || found == first) << "found " << found << ", stored before " << stored;
        }
        if (found < 0) break;
        stored = found;
    }
    Lumaro::SetSaveDataSource(nullptr);
    // The kills must land in the middle of the saving, not only before it starts.
    EXPECT_GT(runsThatSaved, KILLS / 4);
}

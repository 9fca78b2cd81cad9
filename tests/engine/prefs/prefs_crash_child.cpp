// Commits numbered generations of values in a loop until it is killed. Reports on stdout:
// "open G" once the store is open (G = the generation it found), "committed G" after each flush,
// and in "hold" mode "unflushed G" after changing values past the flush, then waits to be killed.
//   prefs_crash_child FILE loop|hold
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/CrashGeneration.h"

namespace {

void Say(const std::string& line) {
    const std::string out = line + "\n";
    (void)!write(STDOUT_FILENO, out.data(), out.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // Never outlive the test, whatever happens to it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const bool hold = std::string(argv[2]) == "hold";
    gp::PrefStore store(argv[1]);
    if (!store.IsPersistent()) return 3;
    int generation = store.GetInt("generation", 0);
    Say("open " + std::to_string(generation));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        ++generation;
        gp::test::WriteGeneration(store, generation);
        if (!store.Flush()) return 4;
        Say("committed " + std::to_string(generation));
        gp::test::WriteUnflushed(store, generation);
        if (hold) {
            Say("unflushed " + std::to_string(generation));
            std::this_thread::sleep_until(deadline);
            return 5;
        }
    }
    return 0;
}

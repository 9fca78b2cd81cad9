// Saves numbered generations of values through the game's facade until it is killed. Reports
// "ready" on stdout once the store is loaded, and "saved K" after each save has returned.
//   save_crash_child FILE FIRST_GENERATION
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>

#include "core/SaveData/SaveDataManager.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/persistence/Lumaro.h"
#include "game/persistence/ProjectSaveDataInterface.h"
#include "tests/game/persistence/SaveCrashValues.h"

namespace {

LMCore::SaveData::SaveDataManager* s_store = nullptr;

void Say(const std::string& line) { (void)!write(STDOUT_FILENO, line.data(), line.size()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // Never outlive the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    gp::Log::SetStderrEnabled(false);
    if (!gp::Prefs::Open(argv[1])) return 3;
    ProjectSaveDataInterface project;
    LMCore::SaveData::SaveDataManager store;
    store.Initialise(&project);
    s_store = &store;
    Lumaro::SetSaveDataSource([] { return s_store; });
    Say("ready\n");
    for (std::int32_t k = std::stoi(argv[2]);; ++k) {
        savecrash::Write(k);
        if (!Lumaro::Save()) return 4;
        Say("saved " + std::to_string(k) + "\n");
    }
}

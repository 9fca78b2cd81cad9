// Plays the real Main scene up to its first level, then completes that level inside one frame,
// counting the file operations of the save file on the way (an SQLite file system in front of the
// real one: opens, writes, truncations, syncs and deletes). With a kill point K it kills itself
// (SIGKILL) as it is about to make operation K of that frame; without one it prints
// "operations N" after the frame and exits.
//   level_complete_child DATA_DIR [K]
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/Engine.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Log.h"
#include "engine/scene/Find.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"

namespace {

sqlite3_vfs* s_real = nullptr;
sqlite3_vfs s_counting;
bool s_armed = false;
long s_count = 0;
long s_killAt = 0;

// One operation that changes something on disk.
void Operation() {
    if (!s_armed) return;
    ++s_count;
    if (s_count == s_killAt) kill(getpid(), SIGKILL);
}

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    Operation();
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Operation();
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    Operation();
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1: no shared memory and no memory mapping, which a rollback journal does not need.
const sqlite3_io_methods COUNTING_METHODS = {1,
                                             Close,
                                             Read,
                                             Write,
                                             Truncate,
                                             Sync,
                                             FileSize,
                                             Lock,
                                             Unlock,
                                             CheckReservedLock,
                                             FileControl,
                                             SectorSize,
                                             DeviceCharacteristics,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counting = reinterpret_cast<CountingFile*>(file);
    counting->base.pMethods = nullptr;
    counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
    if (flags & SQLITE_OPEN_CREATE) Operation();
    const int rc = s_real->xOpen(s_real, name, counting->real, flags, outFlags);
    if (rc == SQLITE_OK) counting->base.pMethods = &COUNTING_METHODS;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Operation();
    return s_real->xDelete(s_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return s_real->xAccess(s_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return s_real->xFullPathname(s_real, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return s_real->xDlOpen(s_real, name); }
void DlError(sqlite3_vfs*, int n, char* out) { s_real->xDlError(s_real, n, out); }
void (*DlSym(sqlite3_vfs*, void* lib, const char* name))(void) { return s_real->xDlSym(s_real, lib, name); }
void DlClose(sqlite3_vfs*, void* lib) { s_real->xDlClose(s_real, lib); }
int Randomness(sqlite3_vfs*, int n, char* out) { return s_real->xRandomness(s_real, n, out); }
int Sleep(sqlite3_vfs*, int micros) { return s_real->xSleep(s_real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return s_real->xCurrentTime(s_real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return s_real->xGetLastError(s_real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return s_real->xCurrentTimeInt64(s_real, out); }

void InstallCountingVfs() {
    s_real = sqlite3_vfs_find(nullptr);
    s_counting = sqlite3_vfs{};
    s_counting.iVersion = 2;
    s_counting.szOsFile = static_cast<int>(sizeof(CountingFile)) + s_real->szOsFile;
    s_counting.mxPathname = s_real->mxPathname;
    s_counting.zName = "counting";
    s_counting.xOpen = Open;
    s_counting.xDelete = Delete;
    s_counting.xAccess = Access;
    s_counting.xFullPathname = FullPathname;
    s_counting.xDlOpen = DlOpen;
    s_counting.xDlError = DlError;
    s_counting.xDlSym = DlSym;
    s_counting.xDlClose = DlClose;
    s_counting.xRandomness = Randomness;
    s_counting.xSleep = Sleep;
    s_counting.xCurrentTime = CurrentTime;
    s_counting.xGetLastError = GetLastError;
    s_counting.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&s_counting, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Never outlive the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    s_killAt = argc > 2 ? std::atol(argv[2]) : 0;
    InstallCountingVfs();
    gp::Log::SetStderrEnabled(false);

    gp::EngineSettings settings;
    settings.headless = true;
    settings.dataDir = argv[1];
    settings.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
    settings.firstScene = "Main";
    settings.seed = 1;
    std::string error;
    if (!gp::Engine::Start(settings, &error)) return 3;
    constexpr double DT = 1.0 / 60.0;
    // The first level comes to life a few frames in; a few more, and it has been found playable.
    GameManager* manager = nullptr;
    for (int frame = 0; frame < 600 && !(manager && manager->Level()); ++frame) {
        gp::Engine::RunFrame(DT);
        manager = gp::FindObjectOfType<GameManager>();
    }
    if (!manager || !manager->Level()) return 4;
    for (int frame = 0; frame < 5; ++frame) gp::Engine::RunFrame(DT);

    // The hands complete a level at the end of an animation, inside the frame.
    bool completed = false;
    gp::FrameStages::Add(gp::FrameStage::LATE_UPDATE, [&] {
        if (completed) return;
        completed = true;
        manager->LevelComplete();
    });
    s_armed = true;
    gp::Engine::RunFrame(DT);
    s_armed = false;
    std::printf("operations %ld\n", s_count);
    std::fflush(stdout);
    _exit(completed ? 0 : 5);
}

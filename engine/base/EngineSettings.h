#pragma once
// What the program, its command line (or a test) chose for this run. The program names itself,
// its first scene and its own flags; every other field has the default a plain start uses.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ProgramFlags.h"

namespace gp {

struct EngineSettings {
    std::string appName;         // the program's name: window title, messages
    std::string dataFolderName;  // its folder under SDL's per-user pref path
    std::string appId;           // reverse-DNS id: the window's class, so desktops match it
                                 // to the program's desktop entry; empty: SDL's default
    std::string version;         // shown by --version and logged first; empty: none
    // Where an installed program's assets lie, relative to the program's folder
    // ("../share/<name>/assets"); empty: only the build tree's places are searched.
    std::filesystem::path installedAssetsDir;
    std::filesystem::path dataDir;  // empty: that per-user folder
    // One run per data folder: a second is refused at start. Programs set it; tests and tools
    // that share a folder with a run of their own do not.
    bool exclusiveDataDir = false;
    std::filesystem::path assetsDir;    // empty: found next to the program or in the source tree
    bool headless = false;              // no window; rendering goes offscreen or is skipped
    long long frames = -1;              // quit through the normal path after this many frames
    std::optional<double> fixedDt;      // fixed frame time in seconds
    std::optional<std::uint64_t> seed;  // seed of the shared random generator
    std::filesystem::path inputScript;  // scripted pointer timeline, or a recorded session
    std::filesystem::path recordFile;   // the session's input is recorded here
    long long stateDigestEvery = 0;     // also log the state's digest every N ticks; 0: at quit only
    std::string firstScene;             // loaded at start; empty: none (--scene names another)
    int windowWidth = 540;              // window (or offscreen frame) size in screen points
    int windowHeight = 960;
    // The size above was chosen (--window): the window opens at exactly that size. Otherwise a
    // window on a display opens as it was at the last quit, or at this size where it fits.
    bool windowSizeChosen = false;
    // The command line named the first scene itself: a recording's header fills in only what it
    // did not.
    bool sceneGiven = false;
    std::filesystem::path screenshotPath;  // write the last frame as a PNG here
    // Frames (counted from 1) also written, each beside screenshotPath as "<stem>-<frame><ext>".
    std::vector<long long> screenshotFrames;
    bool stats = false;  // frame-time counter on screen, and logged headless
    // Headless runs draw nothing (no GL context at all) unless a screenshot is asked for or a test
    // sets this.
    bool renderHeadless = false;
    // The program's own flags, with their help, and the values this run was given.
    ProgramFlags programFlags;

    // "<name> <version>": what --version prints and the log's first line.
    std::string VersionLine() const { return appName + " " + (version.empty() ? "(no version)" : version); }
    bool WantsWindow() const { return !headless || renderHeadless || !screenshotPath.empty(); }
    // Where the screenshot of `frame` (one of screenshotFrames) goes.
    std::filesystem::path ScreenshotPathForFrame(long long frame) const {
        std::filesystem::path p = screenshotPath;
        p.replace_filename(screenshotPath.stem().string() + "-" + std::to_string(frame) +
                           screenshotPath.extension().string());
        return p;
    }
};

}  // namespace gp

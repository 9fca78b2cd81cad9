#include "engine/app/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <thread>

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/base/AppEvents.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Signals.h"
#include "engine/platform/Window.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"

namespace gp {

namespace {

// Whatever escapes the run ends it with one line and exit code 2, never an abort; the quit path
// still runs, so the save is written when it can be.
int Abandon(const std::string& name, const char* what) {
    try {
        Log::Error(Str(name, ": stopped by an unexpected error: ", what));
    } catch (const std::bad_alloc&) {
        // No memory to build the line with: the parts go out as they are.
        std::fprintf(stderr, "[error] %s: stopped by an unexpected error: %s\n", name.c_str(), what);
    }
    try {
        if (Engine::IsRunning()) Engine::Stop();
    } catch (...) {
    }
    Signals::RestoreDefaults();
    return 2;
}

// Waits while the window is paused, at most this long between looks at a quit request.
constexpr int PAUSED_WAIT_MS = 250;

// The frame loop, until a quit request or the end of --frames (counted in ticks). Headless runs
// and runs with --fixed-dt give every frame the same time, so they play the same whatever the
// machine; a window measures real time and paces itself to the display.
void RunFrames(const EngineSettings& settings) {
    const bool fixed = settings.fixedDt.has_value() || settings.headless;
    const double fixedDt = settings.fixedDt.value_or(Time::TICK_SECONDS);
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    auto last = Clock::now();
    bool first = true;
    while (!AppEvents::QuitRequested()) {
        const auto start = Clock::now();
        double dt = fixedDt;
        if (!fixed) {
            dt = first ? Time::TICK_SECONDS : Seconds(start - last).count();
            last = start;
        }
        first = false;
        const Engine::FrameResult frame = Engine::RunDisplayFrame(dt, settings.frames);
        if (settings.frames > 0 && Time::FrameCount() >= settings.frames) break;
        if (frame.paused) {
            // Nothing advances, so nothing needs the processor until the window comes back.
            Window::WaitEvents(PAUSED_WAIT_MS);
            last = Clock::now();
            continue;
        }
        if (fixed) continue;
        if (!frame.drawn) {
            // No tick was due: sleep until one is rather than draw the same picture again.
            std::this_thread::sleep_for(Seconds(Engine::UntilNextTick()));
            continue;
        }
        // A swap that waits for the display paces the loop by itself; where it does not (no
        // vertical sync), the loop waits out the rest of the display's refresh period.
        int hz = Engine::DisplayRate();
        if (Time::TargetFrameRate() > 0) hz = std::min(hz, Time::TargetFrameRate());
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(Seconds(1.0 / hz)));
    }
}

}  // namespace

int Application::Main(int argc, char** argv, const EngineSettings& program) {
    try {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return Run(args, program);
    } catch (const std::exception& ex) {
        return Abandon(program.appName, ex.what());
    } catch (...) {
        return Abandon(program.appName, "an exception of unknown type");
    }
}

int Application::Run(const std::vector<std::string>& args, const EngineSettings& program) {
    CommandLineResult cl = CommandLine::Parse(args, program);
    const char* name = program.appName.c_str();
    if (cl.action == CommandLineResult::Action::HELP) {
        std::fputs(CommandLine::Usage(program).c_str(), stdout);
        return 0;
    }
    if (cl.action == CommandLineResult::Action::VERSION) {
        std::printf("%s\n", program.VersionLine().c_str());
        return 0;
    }
    if (cl.action == CommandLineResult::Action::ERROR) {
        std::fprintf(stderr, "%s: %s\n", name, cl.error.c_str());
        return 2;
    }
    EngineSettings settings = cl.settings;

    // Before anything else starts, so that a quit request during start-up is not lost.
    Signals::InstallQuitHandlers();
    std::string error;
    if (!Engine::Start(settings, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 2;
    }
    // As the engine runs it: a recording's header may have named the scene, the seed, the size.
    const EngineSettings& run = Engine::Settings();
    if (!run.firstScene.empty() && !SceneManager::IsSceneValid(run.firstScene)) {
        std::fprintf(stderr, "%s: no scene named '%s' in %s\n", name, ShortText(run.firstScene).c_str(),
                     Assets::Root().c_str());
        Engine::Stop();
        return 2;
    }

    RunFrames(run);
    Engine::Quit();
    Engine::Stop();
    Signals::RestoreDefaults();
    // A screenshot or save that was asked for and not written is a failed run, though the game
    // itself ran; a run that could not go on is an error.
    return AppEvents::ExitCode();
}

}  // namespace gp

#include "engine/app/Application.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/base/AppEvents.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Signals.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"

namespace gp {

namespace {

// Whatever escapes the run ends it with one line and exit code 2, never an abort; the quit path
// still runs, so the save is written when it can be.
int Abandon(const std::string& name, const char* what) {
    Log::Error(Str(name, ": stopped by an unexpected error: ", what));
    try {
        if (Engine::IsRunning()) Engine::Stop();
    } catch (...) {
    }
    Signals::RestoreDefaults();
    return 2;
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
    // Real frame times need a window that paces the loop; headless runs are deterministic.
    const bool fixed = settings.fixedDt.has_value() || settings.headless;
    const double fixedDt = settings.fixedDt.value_or(1.0 / 60.0);

    // Before anything else starts, so that a quit request during start-up is not lost.
    Signals::InstallQuitHandlers();
    std::string error;
    if (!Engine::Start(settings, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 2;
    }
    if (!settings.firstScene.empty() && !SceneManager::IsSceneValid(settings.firstScene)) {
        std::fprintf(stderr, "%s: no scene named '%s' in %s\n", name, ShortText(settings.firstScene).c_str(),
                     Assets::Root().c_str());
        Engine::Stop();
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long long frames = 0;
    while (!AppEvents::QuitRequested()) {
        double dt = fixedDt;
        if (!fixed) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            // A long stall (debugger, window drag) counts as a tenth of a second at most.
            if (frames == 0 || dt <= 0) dt = fixedDt;
            if (dt > 0.1) dt = 0.1;
        }
        Engine::RunFrame(dt);
        frames++;
        if (!fixed && Time::TargetFrameRate() > 0) {
            // Wait out the rest of this frame's share of a second.
            const auto due = last + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(1.0 / Time::TargetFrameRate()));
            std::this_thread::sleep_until(due);
        }
        if (settings.frames > 0 && frames >= settings.frames) break;
    }
    Engine::Quit();
    Engine::Stop();
    Signals::RestoreDefaults();
    // A screenshot or save that was asked for and not written is a failed run, though the game
    // itself ran; a run that could not go on is an error.
    return AppEvents::ExitCode();
}

}  // namespace gp

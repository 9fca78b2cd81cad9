#pragma once
// The engine's run: start-up of its parts, one frame in the fixed order of FrameStage, the quit
// path and shut-down. The application (and the end-to-end tests) drive it:
//
//   Engine::Start(settings, &error);
//   while (...) Engine::RunFrame(dt);
//   Engine::Quit();   // quit notices to the behaviours
//   Engine::Stop();   // everything destroyed, the preference store flushed and closed
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/EngineSettings.h"

namespace gp {

class Engine {
public:
    static bool Start(const EngineSettings& settings, std::string* error);
    // One frame with this unscaled frame time (seconds).
    static void RunFrame(double unscaledDt);
    // The quit notice: OnApplicationQuit on every behaviour that listens (once).
    static void Quit();
    static void Stop();

    // Runs once at the next Stop, after every object is gone: state that must not outlive a run
    // (static singletons and caches of the game) forgets itself here.
    static void AtStop(std::function<void()> callback);

    static bool IsRunning();
    static const EngineSettings& Settings();
    static const std::filesystem::path& DataDirectory();
};

}  // namespace gp

#pragma once
// The engine's run: start-up of its parts, the game's ticks in the fixed order of FrameStage, the
// quit path and shut-down. The application drives it one displayed frame at a time; tests and
// tools that want one tick of a chosen length, drawn, call RunFrame:
//
//   Engine::Start(settings, &error);
//   while (...) Engine::RunDisplayFrame(frameSeconds);   // or Engine::RunFrame(dt)
//   Engine::Quit();   // quit notices to the behaviours
//   Engine::Stop();   // everything destroyed, the preference store flushed and closed
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/EngineSettings.h"

namespace gp {

class Engine {
public:
    struct FrameResult {
        int ticks = 0;        // ticks of the game run in the frame
        bool drawn = false;   // the frame was drawn
        bool paused = false;  // the window is paused: the game's clock stands still
    };

    static bool Start(const EngineSettings& settings, std::string* error);
    // One tick with this unscaled length (seconds), drawn: for tests and tools that step the
    // engine themselves.
    static void RunFrame(double unscaledDt);
    // One displayed frame of `frameSeconds` (real time, or the run's fixed frame time): the
    // window's events, then the ticks of Time::TICK_SECONDS that have come due (see TickClock),
    // the last of them drawn. No tick runs past tick `tickLimit` (0: no limit). While the window
    // is paused no tick runs: the pause notice is delivered (and saved) at once, and the frame is
    // only drawn again if the window lost its contents.
    static FrameResult RunDisplayFrame(double frameSeconds, long long tickLimit = 0);
    // Seconds until the next tick is due.
    static double UntilNextTick();
    // Frames a second of the display: its refresh rate, DEFAULT_DISPLAY_RATE when it does not say
    // (or headless), or the rate of the run's fixed frame time.
    static constexpr int DEFAULT_DISPLAY_RATE = 60;
    static int DisplayRate();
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

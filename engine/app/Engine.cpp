#include "engine/app/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/ScriptedInput.h"
#include "engine/app/SessionRecorder.h"
#include "engine/base/AppEvents.h"
#include "engine/base/EngineModule.h"
#include "engine/base/FrameStages.h"
#include "engine/base/FrameStats.h"
#include "engine/base/Log.h"
#include "engine/base/MemoryShortage.h"
#include "engine/base/Random.h"
#include "engine/base/StateDigest.h"
#include "engine/base/TickClock.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Gamepad.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRuntime.h"
#include "engine/sequence/Sequence.h"

namespace gp {
namespace {

// Where the window was at the last quit, in the data folder (beside the save, not in it).
constexpr const char* WINDOW_PLACEMENT_FILE = "window.txt";

struct EngineState {
    bool running = false;
    bool quitSent = false;
    EngineSettings settings;
    std::filesystem::path dataDir;
    long long loggedStatSeconds = 0;
    TickClock ticks;
};

// A static inside a function is built on first use, so AtStop also works from the initialisers of
// other globals.
std::vector<std::function<void()>>& StopCallbacks() {
    static std::vector<std::function<void()>> callbacks;
    return callbacks;
}

InstanceLock& DataDirLock() {
    static InstanceLock lock;
    return lock;
}

EngineState& State() {
    static EngineState state;
    return state;
}

// Starts run before the first fixed step of the frame. The fixed part may run zero or several
// times, depending on the steps Time counted for this frame, while the update runs once.
void RunBehaviours() {
    SceneRuntime::RunStarts();
    // The entity physics step takes the same steps later in the frame.
    for (int i = 0; i < Time::FixedStepsThisFrame(); ++i) {
        SceneRuntime::RunFixedUpdate();
        FrameStages::RunFixedStep();
    }
    SceneRuntime::RunUpdate();
}

// The last flush has no later one to carry what it could not write: it is tried once more, and a
// store that still fails makes the run a failed one (exit code 1), as an unwritten screenshot does.
// A store that was never saved to (in memory or read-only) said so when it opened.
void FlushAtExit() {
    if (Prefs::Flush() || Prefs::Flush() || !Prefs::Store().IsPersistent()) return;
    Log::Error(Str("prefs: the changes since the last save could not be written to ",
                   Prefs::Store().File().string(), " at quit, nor on a second try; they are lost"));
    AppEvents::ReportOutputFailure();
}

// A first scene that exists but cannot be built leaves nothing to run: the run ends through the
// quit path with exit code 2, as for one that does not exist. Its load logged the one line why.
void EndRunIfFirstSceneFails(const std::string& name) {
    auto ids = std::make_shared<std::pair<int, int>>();
    ids->first =
        SceneManager::AddSceneLoadFailedListener([name, ids](const std::string& failed, const std::string&) {
            if (failed != name) return;
            AppEvents::RequestErrorQuit();
            SceneManager::RemoveListener(ids->first);
            SceneManager::RemoveListener(ids->second);
        });
    ids->second = SceneManager::AddSceneLoadedListener([ids](Scene*) {
        // The first scene to come to life is the one asked for first.
        SceneManager::RemoveListener(ids->first);
        SceneManager::RemoveListener(ids->second);
    });
}

// The notices heard at `tick`: inside it, or between ticks while the game's clock stands still
// (then at the tick after the last one, where a replay hears them first).
void DeliverNotices(long long tick, bool betweenTicks) {
    AppEvents::Deliver(
        [&](bool paused, bool staged) {
            if (!staged) SessionRecorder::HearPause(paused, tick, betweenTicks);
            SceneRuntime::SendApplicationPause(paused);
        },
        [] { AppEvents::NotifyLowMemory(); });
}

// The save data's rows are part of the game's state.
const bool s_saveDigestPart = [] {
    StateDigest::AddPart("save", 1000, [](StateHasher& hasher) {
        const SessionRecorder::SaveDigest save = SessionRecorder::DigestOf(Prefs::Store());
        hasher.Value(save.digest);
        hasher.Value(static_cast<std::uint64_t>(save.rows));
        return Str(save.rows, save.rows == 1 ? " save row" : " save rows");
    });
    return true;
}();

// A recording's header gives the run the seed, the window size and the first scene it was made
// with, where the command line did not choose; the differences that remain are listed.
std::vector<std::string> ApplyRecordingHeader(EngineSettings& settings) {
    const RecordingHeader& h = ScriptedInput::Header();
    std::vector<std::string> differences;
    if (h.seed) {
        if (!settings.seed) settings.seed = h.seed;
        if (*settings.seed != *h.seed) differences.push_back(Str("seed ", *settings.seed, " for ", *h.seed));
    }
    if (h.windowWidth > 0) {
        if (!settings.windowSizeChosen) {
            // The recorded size, exactly, not the window kept from the last quit.
            settings.windowWidth = h.windowWidth;
            settings.windowHeight = h.windowHeight;
            settings.windowSizeChosen = true;
        }
        if (settings.windowWidth != h.windowWidth || settings.windowHeight != h.windowHeight)
            differences.push_back(Str("window ", settings.windowWidth, "x", settings.windowHeight, " for ",
                                      h.windowWidth, "x", h.windowHeight));
    }
    if (!h.scene.empty()) {
        if (!settings.sceneGiven) settings.firstScene = h.scene;
        if (settings.firstScene != h.scene)
            differences.push_back(Str("scene ", ShortText(settings.firstScene), " for ", ShortText(h.scene)));
    }
    if (const std::optional<long long> quit = ScriptedInput::QuitFrame(); quit && *quit > 0) {
        settings.frames = settings.frames > 0 ? std::min(settings.frames, *quit) : *quit;
    }
    return differences;
}

// One line before a replay starts: what it plays, and whether it starts as its recording did.
void SayHowTheReplayStarts(const EngineSettings& settings, std::vector<std::string> differences) {
    const RecordingHeader& h = ScriptedInput::Header();
    if (!h.IsRecording()) return;
    const std::string name = settings.inputScript.filename().string();
    if (!h.version.empty() && h.version != settings.VersionLine())
        differences.insert(differences.begin(),
                           "recorded by " + ShortText(h.version) + ", played by " + settings.VersionLine());
    const SessionRecorder::SaveDigest here = SessionRecorder::DigestOf(Prefs::Store());
    if (h.saveDigest && (*h.saveDigest != here.digest || h.saveRows.value_or(0) != here.rows)) {
        differences.push_back("recorded from save data of " +
                              SessionRecorder::Describe({h.saveRows.value_or(0), *h.saveDigest}) +
                              ", played from save data of " + SessionRecorder::Describe(here));
    }
    const std::optional<long long> quit = ScriptedInput::QuitFrame();
    const std::string ticks = quit ? Str(" (", *quit, *quit == 1 ? " tick)" : " ticks)") : std::string();
    if (differences.empty()) {
        Log::Info("replay: playing " + name + ticks + " from the state it was recorded in");
        return;
    }
    std::string line = "replay: " + name + ticks + " starts from another state than its recording (";
    for (std::size_t i = 0; i < differences.size(); ++i) line += (i ? "; " : "") + differences[i];
    Log::Warning(line + "); it plays on, and may play differently");
}

void RegisterCoreStages() {
    // The window's events are pumped once a displayed frame, before its ticks, so a pause and
    // the pointer input of the frame arrive together. A replay's resizes come first, as the
    // window's would, then what was heard before the tick, then the replay's notices.
    FrameStages::Add(
        FrameStage::TIME,
        [] {
            const long long tick = Time::FrameCount();
            ScriptedInput::ApplyResizes(tick);
            SessionRecorder::BeginTick(tick);
            DeliverNotices(tick, false);
            ScriptedInput::PlayNotices(tick, [tick] { DeliverNotices(tick, false); });
        },
        100);
    FrameStages::Add(FrameStage::SCENE_UPDATE, [] { SceneManager::Update(); });
    FrameStages::Add(FrameStage::INPUT, [] {
        ScriptedInput::QueuePointer(Time::FrameCount());
        Input::Latch();
    });
    FrameStages::Add(FrameStage::BEHAVIOURS, RunBehaviours);
    FrameStages::Add(FrameStage::SEQUENCES, [] { SequenceScheduler::ResumeFrame(); });
    FrameStages::Add(
        FrameStage::LATE_UPDATE, [] { SceneRuntime::RunLateUpdate(); }, -100);
    FrameStages::Add(
        FrameStage::END_OF_FRAME, [] { SequenceScheduler::ResumeEndOfFrame(); }, -100);
    FrameStages::Add(
        FrameStage::END_OF_FRAME, [] { SceneRuntime::ProcessDeferredDestroys(); }, 100);
}

}  // namespace

bool Engine::Start(const EngineSettings& requested, std::string* error) {
    EngineState& s = State();
    if (s.running) Stop();
    s = EngineState{};
    EngineSettings settings = requested;
    s.settings = settings;
    MemoryShortage::Install();
    Log::ClearBacklog();
    // First in the backlog, so the log file starts with it: a bug report names its build.
    if (!settings.version.empty()) Log::Info(settings.VersionLine());

    if (std::error_code ec; !settings.assetsDir.empty() && std::filesystem::exists(settings.assetsDir, ec) &&
                            !std::filesystem::is_directory(settings.assetsDir, ec)) {
        if (error) *error = "the assets folder " + settings.assetsDir.string() + " is a file, not a folder";
        return false;
    }
    Assets::SetRoot(settings.assetsDir.empty() ? Paths::FindAssetsDirectory(settings.installedAssetsDir)
                                               : settings.assetsDir);

    std::string why;
    s.dataDir = settings.dataDir.empty() ? Paths::DefaultDataDirectory(settings.dataFolderName, &why)
                                         : settings.dataDir;
    if (s.dataDir.empty() || !Paths::PrepareDataDirectory(s.dataDir, &why)) {
        if (error) *error = why;
        return false;
    }
    // Before the save file and the log are touched: two runs on one folder would overwrite each
    // other's saves and logs.
    if (settings.exclusiveDataDir && !DataDirLock().Acquire(s.dataDir, settings.appName, error)) return false;

    Time::Reset();
    Input::Reset();
    AppEvents::Reset();
    WallClock::Clear();
    if (!settings.inputScript.empty() && !ScriptedInput::Load(settings.inputScript, error)) {
        DataDirLock().Release();
        return false;
    }
    std::vector<std::string> differences = ApplyRecordingHeader(settings);
    if (const auto& clock = ScriptedInput::Header().clock) WallClock::StartSession(*clock);
    // The session ended before its first tick.
    if (ScriptedInput::QuitFrame() == 0) AppEvents::RequestQuit();
    const std::uint64_t seed = settings.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    s.settings = settings;

    Prefs::Open(s.dataDir / "prefs.sqlite3");
    if (!settings.inputScript.empty()) SayHowTheReplayStarts(settings, std::move(differences));
    // Without a window the screen is as large as the window would have been.
    Screen::SetFallbackSize(settings.windowWidth, settings.windowHeight);
    if (settings.WantsWindow() && !Window::Open(settings, error, s.dataDir / WINDOW_PLACEMENT_FILE)) {
        Prefs::Close();
        DataDirLock().Release();
        return false;
    }
    if (!settings.recordFile.empty()) {
        // The header names the window as it opened: a kept placement may have another size.
        EngineSettings recorded = settings;
        if (Window::IsOpen()) {
            recorded.windowWidth = Window::Width();
            recorded.windowHeight = Window::Height();
        }
        if (!SessionRecorder::Start(settings.recordFile, recorded, seed, error)) {
            Window::Close();
            Prefs::Close();
            DataDirLock().Release();
            return false;
        }
    }

    FrameStages::Clear();
    RegisterCoreStages();
    EngineModules::StartAll(settings);

    FrameStats::SetEnabled(settings.stats);
    if (!settings.firstScene.empty()) {
        SceneManager::LoadScene(settings.firstScene);
        EndRunIfFirstSceneFails(settings.firstScene);
    }
    s.running = true;
    return true;
}

namespace {

// A second of ticks in which allocations failed, every one: memory is not coming back, and each
// further tick would only log the same failures again.
constexpr int kOutOfMemoryTicks = 60;

void RunTick(double dt, bool draw) {
    const std::uint64_t failures = MemoryShortage::Failures();
    Time::BeginFrame(dt);
    Prefs::BeginFrame();
    FrameStages::RunTick(draw);
    Prefs::EndFrame();
    WallClock::TickCompleted();
    SessionRecorder::EndTick();
    const long long every = State().settings.stateDigestEvery;
    if (every > 0 && Time::FrameCount() % every == 0)
        Log::Info(StateDigest::Line(Time::FrameCount(), StateDigest::Compute()));
    if (MemoryShortage::Persistent(MemoryShortage::Failures() != failures, kOutOfMemoryTicks) &&
        !AppEvents::QuitRequested()) {
        Log::Error(Str("out of memory: allocations have failed in every tick for ", kOutOfMemoryTicks,
                       " ticks; the game saves what it can and quits"));
        AppEvents::RequestErrorQuit();
    }
}

void EndFrame(double frameSeconds, int ticks, bool drawn) {
    if (FrameStats::Enabled()) FrameStats::SetDisplayRate(Engine::DisplayRate());
    FrameStats::EndFrame(frameSeconds, ticks, drawn);
    EngineState& s = State();
    // Without a window nobody sees the counter, so it goes to the log instead.
    if (s.settings.stats && s.settings.headless && FrameStats::Seconds() != s.loggedStatSeconds) {
        s.loggedStatSeconds = FrameStats::Seconds();
        Log::Info("stats: " + FrameStats::Describe(FrameStats::LastSecond()));
    }
}

}  // namespace

void Engine::RunFrame(double unscaledDt) {
    Window::PumpEvents();
    RunTick(unscaledDt, true);
    EndFrame(unscaledDt, 1, true);
}

Engine::FrameResult Engine::RunDisplayFrame(double frameSeconds, long long tickLimit) {
    EngineState& s = State();
    FrameResult result;
    Window::PumpEvents();
    if (Window::IsPaused()) {
        // The game's clock stands still; what the pause notice does (the save) happens now.
        Prefs::BeginFrame();
        DeliverNotices(Time::FrameCount() + 1, true);
        Prefs::EndFrame();
        s.ticks.Reset();
        result.paused = true;
        if (Window::TakeRedrawRequest()) {
            FrameStages::Run(FrameStage::RENDER);
            result.drawn = true;
        }
        return result;
    }
    int due = s.ticks.Advance(frameSeconds);
    if (tickLimit > 0) due = static_cast<int>(std::clamp<long long>(tickLimit - Time::FrameCount(), 0, due));
    for (int i = 0; i < due; ++i) {
        const bool last = i + 1 == due;
        RunTick(Time::TICK_SECONDS, last);
        result.ticks++;
        result.drawn = last;
        // A quit asked for inside a tick ends the frame; the rest of its ticks would be lost anyway.
        if (AppEvents::QuitRequested()) break;
    }
    // A frame that the game did not advance is drawn only when the window lost its contents.
    if (Window::TakeRedrawRequest() && !result.drawn) {
        FrameStages::Run(FrameStage::RENDER);
        result.drawn = true;
    }
    EndFrame(frameSeconds, result.ticks, result.drawn);
    return result;
}

double Engine::UntilNextTick() { return State().ticks.UntilNextTick(); }

int Engine::DisplayRate() {
    const EngineSettings& settings = State().settings;
    if (settings.fixedDt && *settings.fixedDt > 0)
        return static_cast<int>(std::lround(1.0 / *settings.fixedDt));
    const int hz = settings.headless ? 0 : Window::RefreshRate();
    return hz > 0 ? hz : DEFAULT_DISPLAY_RATE;
}

void Engine::Quit() {
    EngineState& s = State();
    if (!s.running || s.quitSent) return;
    s.quitSent = true;
    const long long last = Time::FrameCount();
    // A replay at its recording's end hears what the session heard after its last tick (it was
    // minimised, then closed).
    if (ScriptedInput::QuitFrame() == last) {
        Prefs::BeginFrame();
        ScriptedInput::PlayNotices(last + 1, [last] { DeliverNotices(last + 1, true); });
        Prefs::EndFrame();
    }
    SessionRecorder::Finish(last);
    SceneRuntime::SendApplicationQuit();
    // After the quit notices' saves: a replay of a recording ends with the recorded session's line.
    Log::Info(StateDigest::Line(last, StateDigest::Compute()));
}

void Engine::Stop() {
    EngineState& s = State();
    if (!s.running) return;
    // Stopping from inside a frame (an error that ended the run): its flushes must not wait.
    Prefs::EndFrame();
    Quit();
    SceneRuntime::Shutdown();
    Resources::UnloadAll();
    EngineModules::StopAll();
    Window::Close();
    FrameStages::Clear();
    Assets::Clear();
    SceneManager::Reset();
    ScriptedInput::Clear();
    WallClock::Clear();
    Gamepad::Close();
    auto callbacks = std::move(StopCallbacks());
    StopCallbacks().clear();
    for (auto& fn : callbacks) fn();
    // A clean exit keeps every change; only a crash loses what was not flushed.
    FlushAtExit();
    Prefs::Close();
    DataDirLock().Release();
    FrameStats::SetEnabled(false);
    s.running = false;
}

void Engine::AtStop(std::function<void()> callback) { StopCallbacks().push_back(std::move(callback)); }

bool Engine::IsRunning() { return State().running; }
// Both references point into the static state, so the next Start replaces what they show; copy the
// values to keep them across a restart.
const EngineSettings& Engine::Settings() { return State().settings; }
const std::filesystem::path& Engine::DataDirectory() { return State().dataDir; }

}  // namespace gp

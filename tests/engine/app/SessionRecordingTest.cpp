// A session recorded with --record and replayed with --input: the replay sees the same input at
// the same ticks and ends in the same state, including what a minimised window did between ticks
// (a pause heard at once, the saves it makes, the wall clock that went on meanwhile).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/ScriptedInput.h"
#include "engine/app/SessionRecorder.h"
#include "engine/base/AppEvents.h"
#include "engine/base/StateDigest.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// Writes what the game sees into the save, so the save's digest holds all of it: the pointer
// each tick it does anything, the screen's size, and at every pause and resume the wall clock
// (with a save, as the game's own pause handling does).
class Ledger : public Behaviour {
public:
    void Update() override {
        const Vec3 p = Input::MousePosition();
        const std::string now =
            Str(Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), " at ",
                p.x, ",", p.y, " pressed ", Input::PressPosition().x, " released ",
                Input::ReleasePosition().x, " moved ", Input::PointerDelta().x, ",", Input::PointerDelta().y,
                " screen ", Screen::Width(), "x", Screen::Height(), " rebased ", Input::RebaseShift().x, ",",
                Input::RebaseShift().y, " Escape ", Input::GetKeyDown(Key::ESCAPE),
                Input::GetKey(Key::ESCAPE), Input::GetKeyUp(Key::ESCAPE), Keys());
        if (now != m_last) Write(Str(Time::FrameCount(), ": ", now));
        m_last = now;
    }
    void OnApplicationPause(bool paused) override {
        // No tick number: a pause between ticks is heard after the last one, its replay at the
        // start of the next; both read the same clock.
        Write(Str(paused ? "pause" : "resume", " clock ", WallClock::NowMilliseconds()));
        Prefs::Flush();
    }

private:
    static std::string Keys() {
        std::string out;
        for (const KeyEvent& k : Input::KeyEvents())
            out += Str(" ", KeyName(k.key), k.down, k.repeat, int(k.modifiers));
        return out;
    }
    static void Write(const std::string& line) {
        Prefs::SetString("ledger", Prefs::GetString("ledger") + line + "\n");
    }
    std::string m_last;
};

struct Outcome {
    std::string stateLine;
    std::string ledger;
    SessionRecorder::SaveDigest save;
};

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> LinesOfTick(const std::string& recording, long long tick) {
    std::vector<std::string> out;
    std::istringstream in(recording);
    const std::string prefix = std::to_string(tick) + " ";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
    }
    return out;
}

class SessionRecording : public test::EngineTest {
protected:
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    void KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
    // The state's digest line and the save at quit.
    Outcome Finish() {
        test::LogCapture log(LogLevel::INFO);
        Engine::Quit();
        Outcome o;
        for (const std::string& line : log.Lines()) {
            if (line.find("state: tick ") != std::string::npos)
                o.stateLine = line.substr(line.find("state: "));
        }
        o.ledger = Prefs::GetString("ledger");
        o.save = SessionRecorder::DigestOf(Prefs::Store());
        Engine::Stop();
        return o;
    }
    test::TempDir m_sessionData, m_replayData;
};

TEST_F(SessionRecording, AMinimisedWindowAndAResizeReplayToTheSameState) {
    const std::filesystem::path recording = m_data / "session.txt";
    Engine::Stop();
    EngineSettings session = m_settings;
    session.dataDir = m_sessionData.Path();
    session.renderHeadless = true;  // a window, fed with SDL's own events
    session.windowWidth = 320;
    session.windowHeight = 480;
    session.recordFile = recording;
    StartEngine(session);
    GameObject::Create("ledger")->AddComponent<Ledger>();
    const auto frame = [](double seconds = 1.0 / 60.0) { return Engine::RunDisplayFrame(seconds); };
    frame();
    // Tick 2: the first position after the window opened (its rebase) is no motion.
    Mouse(SDL_MOUSEMOTION, 5, 5);
    frame();
    // Tick 3: the motion of a frame, of which only where it ends counts.
    Mouse(SDL_MOUSEMOTION, 10, 10);
    Mouse(SDL_MOUSEMOTION, 20, 20);
    Mouse(SDL_MOUSEMOTION, 30, 30);
    frame();
    // Tick 4: a click in one place is a tap; keys that reach the game, one held and repeated
    // with modifiers. Tick 5: both let go.
    Mouse(SDL_MOUSEBUTTONDOWN, 30, 30);
    Mouse(SDL_MOUSEBUTTONUP, 30, 30);
    KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT | KMOD_LCTRL);
    KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT | KMOD_LCTRL, true);
    frame();
    KeyEvent(SDL_KEYUP, SDLK_ESCAPE);
    KeyEvent(SDL_KEYUP, SDLK_a);
    // Tick 5: a press and a drag; tick 6: a motion to where the pointer is already; tick 7, 8:
    // two ticks in one frame, the motion in the first.
    Mouse(SDL_MOUSEMOTION, 35, 35);
    Mouse(SDL_MOUSEBUTTONDOWN, 40, 40);
    Mouse(SDL_MOUSEMOTION, 50, 60);
    frame();
    Mouse(SDL_MOUSEMOTION, 50, 60);
    frame();
    Mouse(SDL_MOUSEMOTION, 70, 80);
    Mouse(SDL_MOUSEBUTTONUP, 72, 81);
    ASSERT_EQ(frame(1.0 / 30.0).ticks, 2);
    // Minimised for a while: the pause is heard between ticks, the clock goes on.
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(frame().paused);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_EQ(frame().ticks, 1);
    frame();
    // A drag through a resize of the window by its frame: the game sees the new size from the
    // next tick, and the pointer's first position after it is no motion.
    Mouse(SDL_MOUSEBUTTONDOWN, 200, 100);
    frame();
    Window::SetSize(400, 600);
    Mouse(SDL_MOUSEMOTION, 200, 220);
    Mouse(SDL_MOUSEMOTION, 205, 225);
    frame();
    Mouse(SDL_MOUSEMOTION, 215, 230);
    frame();
    frame();
    // Focus lost, and the game closed while it stands still.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(frame().paused);
    const long long lastTick = Time::FrameCount();
    const Outcome recorded = Finish();
    ASSERT_FALSE(recorded.stateLine.empty());

    const std::string text = Read(recording);
    EXPECT_NE(text.find("# seed: 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# window: 320x480\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# save: 0 rows, digest "), std::string::npos) << text;
    using V = std::vector<std::string>;
    EXPECT_EQ(LinesOfTick(text, 1), (V{"rebase"})) << text;
    EXPECT_EQ(LinesOfTick(text, 2), (V{"move 5.5 474.5"})) << text;
    EXPECT_EQ(LinesOfTick(text, 3), (V{"move 30.5 449.5"})) << text;
    EXPECT_EQ(LinesOfTick(text, 4),
              (V{"key Escape down", "key A down shift ctrl", "key A repeat shift ctrl", "tap 30.5 449.5"}))
        << text;
    EXPECT_EQ(LinesOfTick(text, 5), (V{"key Escape up", "key A up", "press 40.5 439.5", "move 50.5 419.5"}))
        << text;
    EXPECT_EQ(LinesOfTick(text, 6), V{}) << "no line for a motion that goes nowhere";
    EXPECT_EQ(LinesOfTick(text, 7), (V{"release 72.5 398.5"})) << "a move before a release adds nothing";
    const V resumed = LinesOfTick(text, 9);
    ASSERT_EQ(resumed.size(), 3u) << text;
    EXPECT_EQ(resumed[0], "pause") << "heard between ticks 8 and 9: written at 9, where its replay hears it";
    EXPECT_TRUE(resumed[1].starts_with("clock ")) << resumed[1];
    EXPECT_EQ(resumed[2], "resume");
    EXPECT_EQ(LinesOfTick(text, 11), (V{"press 200.5 379.5"})) << text;
    EXPECT_EQ(LinesOfTick(text, 12), (V{"resize 400 600", "rebase", "move 200.5 379.5", "move 205.5 374.5"}))
        << "the position right after a rebase is kept, though only where a tick's motion ends counts";
    EXPECT_EQ(LinesOfTick(text, 13), (V{"move 215.5 369.5"})) << text;
    EXPECT_EQ(LinesOfTick(text, lastTick + 1), (V{"pause"})) << text;
    EXPECT_EQ(LinesOfTick(text, lastTick), (V{"quit"})) << text;
    // The clock jumped by the time the window was away (about 0.2 s), once.
    std::int64_t before = 0, after = 0;
    std::istringstream ledger(recorded.ledger);
    for (std::string line; std::getline(ledger, line);) {
        if (line.starts_with("pause clock ") && !before) before = std::stoll(line.substr(12));
        if (line.starts_with("resume clock ") && !after) after = std::stoll(line.substr(13));
    }
    EXPECT_GE(after - before, 150) << recorded.ledger;
    EXPECT_LT(after - before, 5000) << recorded.ledger;

    // The replay: headless, no window, a new save; the same ticks, the same state.
    EngineSettings replay = m_settings;
    replay.dataDir = m_replayData.Path();
    replay.renderHeadless = false;
    replay.recordFile.clear();
    replay.windowSizeChosen = false;
    replay.windowWidth = 540;
    replay.windowHeight = 960;
    replay.inputScript = recording;
    StartEngine(replay);
    EXPECT_EQ(Engine::Settings().windowWidth, 320) << "the header gives the window's size";
    EXPECT_EQ(Engine::Settings().frames, lastTick) << "and the quit line the end";
    GameObject::Create("ledger")->AddComponent<Ledger>();
    while (Time::FrameCount() < Engine::Settings().frames)
        Engine::RunDisplayFrame(1.0 / 60.0, Engine::Settings().frames);
    const Outcome replayed = Finish();
    EXPECT_EQ(replayed.ledger, recorded.ledger);
    EXPECT_EQ(replayed.save, recorded.save);
    EXPECT_EQ(replayed.stateLine, recorded.stateLine);
}

TEST_F(SessionRecording, AReplayFromAnotherStartSaysSoInOneLineAndPlaysOn) {
    const std::filesystem::path recording = m_data / "session.txt";
    Engine::Stop();
    EngineSettings session = m_settings;
    session.dataDir = m_sessionData.Path();
    session.recordFile = recording;
    session.appName = "test";
    session.version = "9.9 (commit abc)";
    StartEngine(session);
    Engine::RunDisplayFrame(1.0 / 60.0);
    Engine::Stop();
    session.recordFile.clear();

    struct Case {
        const char* what;
        std::string version;
        bool otherSave;
        std::optional<std::uint64_t> seed;
        std::vector<std::string> parts;  // in the one line; none: an info line that it plays as recorded
    };
    const Case cases[] = {
        {"as recorded", "9.9 (commit abc)", false, std::nullopt, {}},
        {"another version",
         "9.9 (commit def)",
         false,
         std::nullopt,
         {"recorded by test 9.9 (commit abc), played by test 9.9 (commit def)"}},
        {"other save data",
         "9.9 (commit abc)",
         true,
         std::nullopt,
         {"recorded from save data of 0 rows", "played from save data of 1 row"}},
        {"the seed given", "9.9 (commit abc)", false, 7, {"seed 7 for 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        if (c.otherSave) {
            PrefStore store(data / "prefs.sqlite3");
            store.SetInt("something", 1);
            ASSERT_TRUE(store.Flush());
        }
        EngineSettings replay = session;
        replay.dataDir = data.Path();
        replay.inputScript = recording;
        replay.version = c.version;
        replay.seed = c.seed;
        test::LogCapture log(LogLevel::INFO);
        StartEngine(replay);
        std::vector<std::string> lines;
        for (const std::string& l : log.Lines()) {
            if (l.find("replay: ") != std::string::npos) lines.push_back(l);
        }
        ASSERT_EQ(lines.size(), 1u) << log.All();
        if (c.parts.empty()) {
            EXPECT_NE(lines[0].find("from the state it was recorded in"), std::string::npos) << lines[0];
        } else {
            EXPECT_NE(lines[0].find("starts from another state"), std::string::npos) << lines[0];
            for (const std::string& part : c.parts)
                EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
        }
        while (Time::FrameCount() < Engine::Settings().frames) Engine::RunDisplayFrame(1.0 / 60.0);
        EXPECT_EQ(Time::FrameCount(), 1) << "it plays on, to the recording's end";
        Engine::Stop();
    }
}

TEST(SessionRecordingProgram, ARecordingThatCannotBeWrittenIsAFailedRun) {
    test::TempDir dir;
    // A drag of 3,000 ticks: a recording of about 60 KB, on a disk that takes 40 KB a file.
    std::string drag = "1 press 100 100\n";
    for (int t = 2; t <= 3000; ++t) drag += Str(t, " move ", 100 + t % 200, " ", 100 + t % 300, "\n");
    dir.Write("drag.txt", drag);
    struct Case {
        std::string file;
        long long fileLimit;
        int exitCode;
        std::string line;
    };
    const Case cases[] = {
        // At the start: one line, the run does not start.
        {"/dev/full", -1, 2, "glitterpot: record: cannot write /dev/full (No space left on device)"},
        {"/nonexistent-folder/s.txt", -1, 2, "glitterpot: record: cannot create /nonexistent-folder/s.txt"},
        // During the run: one error, the game plays on, and the run is a failed one.
        {(dir / "session.txt").string(), 40000, 1,
         "[error] record: " + (dir / "session.txt").string() +
             ": cannot be written (File too large); the rest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::TempDir data;
        const test::ProcessResult r =
            test::RunProcess(test::GlitterpotExe(),
                             {"--headless", "--frames", "3100", "--data-dir", data.Path().string(), "--input",
                              (dir / "drag.txt").string(), "--record", c.file},
                             {"ALSOFT_DRIVERS=null"}, test::ProcessLimits(c.fileLimit));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        if (c.exitCode == 1) {
            EXPECT_NE(r.output.find("state: tick 3100,"), std::string::npos) << "played on";
        }
    }
}

TEST(ScriptedInput, ReadsARecordingsHeaderAndItsOwnEvents) {
    std::vector<ScriptedEvent> events;
    RecordingHeader header;
    std::string error;
    ASSERT_TRUE(
        ScriptedInput::Parse("# glitterpot session recording: replay it with --input FILE\n"
                             "# version: glitterpot 0.0.1 (commit 3ad2c866dcb3)\n"
                             "# seed: 18446744073709551615\n# window: 540x960\n# scene: TemplateShowcase\n"
                             "# clock: 1767225600000\n# save: 3 rows, digest 00ff00ff00ff00ff\n"
                             "1 resize 1080 1920\n9 pause\n10 pause\n10 clock 1767225700000\n10 resume\n"
                             "12 quit\n13 pause\n# seed: 5 (after the first event: a comment)\n",
                             events, &error, &header))
        << error;
    EXPECT_EQ(header.version, "glitterpot 0.0.1 (commit 3ad2c866dcb3)");
    EXPECT_EQ(header.seed, 18446744073709551615ull);
    EXPECT_EQ(header.windowWidth, 540);
    EXPECT_EQ(header.windowHeight, 960);
    EXPECT_EQ(header.scene, "TemplateShowcase");
    EXPECT_EQ(header.clock, 1767225600000);
    EXPECT_EQ(header.saveRows, 3u);
    EXPECT_EQ(header.saveDigest, 0x00ff00ff00ff00ffull);
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::RESIZE);
    EXPECT_EQ(events[0].width, 1080);
    EXPECT_EQ(events[3].kind, ScriptedEvent::Kind::CLOCK);
    EXPECT_EQ(events[3].milliseconds, 1767225700000);
    EXPECT_EQ(events[5].kind, ScriptedEvent::Kind::QUIT);

    const std::pair<const char*, const char*> bad[] = {
        {"# seed: -1\n", "bad seed"},
        {"# window: 540\n", "bad window size"},
        {"# clock: soon\n", "bad clock"},
        {"# save: many rows\n", "bad save digest"},
        {"1 resize 0 10", "resize needs"},
        {"1 resize 10", "resize needs"},
        {"1 clock 1.5", "clock needs"},
        {"1 quit now", "quit takes nothing"},
        {"1 quit\n2 quit", "a second quit"},
        {"0 press 1 2", "start at 1"},
        {"1 key Escape", "key needs"},
        {"1 key Hyper down", "unknown key \"Hyper\""},
        {"1 key A sideways", "not \"sideways\""},
        {"1 key A down meta", "unknown modifier \"meta\""},
        {"1 rebase 3 4", "rebase takes nothing"},
    };
    for (auto& [text, part] : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ScriptedInput::Parse(text, events, &error));
        EXPECT_NE(error.find(part), std::string::npos) << error;
    }
    ASSERT_TRUE(ScriptedInput::Parse(
        "2 key f11 down\n3 key Q repeat ctrl gui\n4 key A up shift alt\n5 rebase\n", events, &error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::KEY);
    EXPECT_EQ(events[0].key.key, Key::F11);
    EXPECT_TRUE(events[0].key.down && !events[0].key.repeat && events[0].key.modifiers == KEY_MOD_NONE);
    EXPECT_TRUE(events[1].key.down && events[1].key.repeat);
    EXPECT_EQ(events[1].key.modifiers, KEY_MOD_CTRL | KEY_MOD_GUI);
    EXPECT_FALSE(events[2].key.down);
    EXPECT_EQ(events[2].key.modifiers, KEY_MOD_SHIFT | KEY_MOD_ALT);
    EXPECT_EQ(events[3].kind, ScriptedEvent::Kind::REBASE);
    ASSERT_TRUE(ScriptedInput::Parse("0 quit\n", events, &error))
        << "a session that ended before its first tick";
}

}  // namespace
}  // namespace gp

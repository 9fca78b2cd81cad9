// The window under SDL's offscreen driver: opening, the missing-display error, and the event pump
// fed with events pushed into SDL's queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/AppEvents.h"
#include "engine/base/EngineSettings.h"
#include "engine/base/Files.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowPlacement.h"
#include "tests/support/EngineFixture.h"

using namespace gp;

namespace {

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
    // The old value is copied before the change, because the pointer from getenv may no longer
    // hold once the environment is altered. A null value clears the variable.
    EnvOverride(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was not set before is removed again, not left behind as an empty string,
    // which programs may treat differently.
    ~EnvOverride() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    // Empty when the variable was not set at all, which is not the same as being set to an empty
    // string.
    std::optional<std::string> m_old;
};

TEST(Window, WithoutADisplayAWindowedRunFailsInOneLineThatSuggestsHeadless) {
    // SDL_VIDEODRIVER is cleared as well, since a driver named there, such as offscreen, would
    // open without any display. The destructors put all three variables back when the test ends.
    EnvOverride driver("SDL_VIDEODRIVER", nullptr), display("DISPLAY", nullptr),
        wayland("WAYLAND_DISPLAY", nullptr);
    EngineSettings settings;
    std::string error;
    ASSERT_FALSE(Window::Open(settings, &error));
    EXPECT_FALSE(Window::IsOpen());
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(Window, HeadlessOpensOffscreenAtTheRequestedSizeWhateverTheEnvironmentSays) {
    // The environment asks for another driver than the one headless needs, so the check of the
    // driver's name below shows which of the two wins.
    EnvOverride driver("SDL_VIDEODRIVER", "dummy");
    EngineSettings settings;
    settings.headless = true;
    settings.windowWidth = 320;
    settings.windowHeight = 480;
    std::string error;
    ASSERT_TRUE(Window::Open(settings, &error)) << error;
    EXPECT_EQ(Window::VideoDriver(), "offscreen");
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 480);
    Window::Close();
    EXPECT_EQ(Screen::Width(), 540);  // the fallback while no window is open
}

// Runs each test on an open headless window with the input and the notices cleared. Events enter
// SDL's queue through Push, PumpEvents takes them out and hands them to Input, AppEvents or the
// window itself, and Latch makes the input the state of one frame. The window has the default size
// of 540 x 960, on which the expected coordinates rest.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        EngineSettings settings;
        settings.headless = true;
        std::string error;
        ASSERT_TRUE(Window::Open(settings, &error)) << error;
        // The pump comes before the resets so that what it passes on is cleared too; after them it
        // would leave the opening's own events to the test.
        Window::PumpEvents();  // whatever the new window reported about itself
        Input::Reset();
        AppEvents::Reset();
        Drain();
    }
    // Input and AppEvents are static and outlive the fixture, so they are cleared after the close
    // to leave nothing to the next test.
    void TearDown() override {
        Window::Close();
        Input::Reset();
        AppEvents::Reset();
    }

    // SDL copies the event into its queue and returns 1 when it was added, 0 when a filter dropped
    // it and a negative number on an error. A failed ASSERT leaves this function but not the test
    // that called it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Positions count from the window's top left, as SDL gives them. Motion and button events are
    // different members of SDL's union, so the type decides which one is filled. With
    // SDL_TOUCH_MOUSEID as the source, the event is one that SDL made up from a touch.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // The position is a fraction of the window, 0 to 1 from its top left, not pixels; the id tells
    // the fingers of one touch device apart.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Only the key code is filled in and the scancode stays unknown, so these tests cover the
    // mapping by key code. The modifiers travel in the event itself; no modifier key is pressed
    // for them.
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // Both halves land in the same frame unless the queue is pumped in between, so a key can go
    // down and up within one frame.
    static void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        Push(KeyEvent(SDL_KEYDOWN, key, mod));
        Push(KeyEvent(SDL_KEYUP, key, mod));
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // Notices delivered so far: "pause", "resume", "low memory".
    std::vector<std::string> Drain() {
        std::vector<std::string> out;
        AppEvents::Deliver([&](bool paused) { out.push_back(paused ? "pause" : "resume"); },
                           [&] { out.push_back("low memory"); });
        return out;
    }
    // The pump has to come first, so that the pushed events have reached Input when it latches the
    // frame.
    static void Frame() {
        Window::PumpEvents();
        Input::Latch();
    }
};

TEST_F(WindowEvents, MouseDrivesThePointerInPixelsFromTheBottomLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_NEAR(Input::MousePosition().x, 100.5f, 1e-3f);
    // The position is the middle of the pixel, hence the half, and y is turned round to count from
    // the bottom: 960 - 200.5 = 759.5.
    EXPECT_NEAR(Input::MousePosition().y, 960 - 200.5f, 1e-3f);
    Push(Mouse(SDL_MOUSEMOTION, 110, 190));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_NEAR(Input::PointerDelta().x, 10, 1e-3f);
    // SDL's y went from 200 to 190, which is upwards, so the delta is positive.
    EXPECT_NEAR(Input::PointerDelta().y, 10, 1e-3f);
    Push(Mouse(SDL_MOUSEBUTTONUP, 110, 190));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
}

TEST_F(WindowEvents, ATouchCountsOnceThoughSdlAlsoReportsItAsAMouse) {
    Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));  // a second finger is not the pointer
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    // 0.25 of 540 is 135, and 0.75 of 960 is 720 from the top, so 240 from the bottom. The mouse
    // event at the same place would give 135.5 and 239.5, so these values also show that the
    // finger was the one used.
    EXPECT_NEAR(Input::MousePosition().x, 135, 1e-3f);
    EXPECT_NEAR(Input::MousePosition().y, 240, 1e-3f);
    // The synthetic mouse release must not end the touch, nor the second finger's lift.
    Push(Mouse(SDL_MOUSEBUTTONUP, 135, 720, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.1f));
    Push(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.75f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetMouseButtonUp());
    // Half of 540: the first finger still moves the pointer after the other one was lifted.
    EXPECT_NEAR(Input::MousePosition().x, 270, 1e-3f);
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.75f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
}

TEST_F(WindowEvents, MinimiseAndFocusPauseOnceAndResumeOnce) {
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Window::PumpEvents();
    // Five events make three notices: losing the focus and being minimised give one pause, being
    // restored and regaining the focus give one resume, and the last loss starts a new pause.
    EXPECT_EQ(Drain(), (std::vector<std::string>{"pause", "resume", "pause"}));
    EXPECT_FALSE(AppEvents::QuitRequested());
}

TEST_F(WindowEvents, LowMemoryAndCloseReachTheApplication) {
    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    Push(low);
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    Window::PumpEvents();
    // The close is not among the notices; it is kept as a quit request, which the application asks
    // for separately.
    EXPECT_EQ(Drain(), (std::vector<std::string>{"low memory"}));
    EXPECT_TRUE(AppEvents::QuitRequested());
}

TEST_F(WindowEvents, KeysReachTheGameButTheDesktopsOwnKeysAreTheWindows) {
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    // The same key again, marked as a repeat by the keyboard. It is listed as an event of its own
    // but keeps its mark.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::ESCAPE));
    // An ASSERT, since the next check reads the second element.
    ASSERT_EQ(Input::KeyEvents().size(), 2u);
    EXPECT_TRUE(Input::KeyEvents()[1].repeat);
    Push(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_q, KMOD_LSHIFT));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::ESCAPE));
    EXPECT_TRUE(Input::GetKeyDown(Key::Q));
    EXPECT_EQ(Input::KeyEvents().back().modifiers, KEY_MOD_SHIFT);
    EXPECT_FALSE(AppEvents::QuitRequested()) << "Shift+Q is just a key";

    // Ctrl+Q and Alt+F4 quit, as the close button does, and the game never sees them.
    Press(SDLK_q, KMOD_LCTRL);
    Frame();
    EXPECT_TRUE(AppEvents::QuitRequested());
    // Press sent a key down and a key up, so the list is empty only if the release was held back
    // along with the press.
    EXPECT_TRUE(Input::KeyEvents().empty());
    // The request stays set until it is cleared; without this the check after Alt+F4 would pass on
    // the one left by Ctrl+Q.
    AppEvents::Reset();
    Press(SDLK_F4, KMOD_RALT);
    Frame();
    EXPECT_TRUE(AppEvents::QuitRequested());
    EXPECT_TRUE(Input::KeyEvents().empty());
    AppEvents::Reset();
    Press(SDLK_F4, KMOD_NONE);
    Frame();
    EXPECT_FALSE(AppEvents::QuitRequested()) << "F4 alone is the game's";
    // The key was released within the same frame, and the press is still seen.
    EXPECT_TRUE(Input::GetKeyDown(Key::F4));
}

TEST_F(WindowEvents, FullscreenByF11OrAltEnterAndBack) {
    ASSERT_FALSE(Window::IsFullscreen());
    Press(SDLK_F11);
    Frame();
    // Where the first switch has no effect the rest cannot be tested, and the skip ends the test
    // here. Otherwise F11 and Alt+Enter are each tried in both directions.
    if (!Window::IsFullscreen()) GTEST_SKIP() << "SDL's offscreen driver offers no fullscreen here";
    EXPECT_TRUE(Input::KeyEvents().empty()) << "the window's own key";
    Press(SDLK_RETURN, KMOD_LALT);
    Frame();
    EXPECT_FALSE(Window::IsFullscreen());
    Press(SDLK_RETURN, KMOD_LALT);
    Frame();
    EXPECT_TRUE(Window::IsFullscreen());
    Press(SDLK_F11);
    Frame();
    EXPECT_FALSE(Window::IsFullscreen());
    Press(SDLK_RETURN);
    Frame();
    EXPECT_FALSE(Window::IsFullscreen()) << "Enter alone is the game's";
    EXPECT_TRUE(Input::GetKeyDown(Key::RETURN));
}

TEST_F(WindowEvents, ANewSizeReachesItsListenersAtOnceAndTheNextPointerPositionIsNoMotion) {
    std::vector<std::pair<int, int>> heard;
    // The listener writes to a local list through a reference, so it must be removed before this
    // test returns.
    const int id = Screen::AddSizeListener([&](int w, int h) { heard.emplace_back(w, h); });
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame();
    ASSERT_TRUE(Input::GetMouseButton());
    Window::SetSize(1280, 720);
    Window::PumpEvents();
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1280, 720}})) << "before the next tick";
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_TRUE(Window::TakeRedrawRequest());
    // The pointer, still held and unmoved, is reported where it now is in the new grid; then it moves.
    Push(Mouse(SDL_MOUSEMOTION, 100, 200));
    // The first motion only sets the pointer's place in the new size; the delta counts from there,
    // so 100 to 104 gives 4.
    Push(Mouse(SDL_MOUSEMOTION, 104, 200));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_NEAR(Input::PointerDelta().x, 4.0f, 1e-3f);
    EXPECT_NEAR(Input::PointerDelta().y, 0.0f, 1e-3f);
    // The same place in SDL's coordinates was 960 - 200.5 = 759.5 before and is 720 - 200.5 =
    // 519.5 now. This difference of -240 is reported apart from the delta, where it would look
    // like a drag.
    EXPECT_NEAR(Input::RebaseShift().y, -240.0f, 1e-3f);
    Window::SetSize(1280, 720);
    Window::PumpEvents();
    EXPECT_EQ(heard.size(), 1u) << "the same size is no change";
    Screen::RemoveSizeListener(id);
    // A real change of size, unlike the call before, so the silence is due to the removal.
    Window::SetSize(540, 960);
    Window::PumpEvents();
    EXPECT_EQ(heard.size(), 1u) << "a removed listener hears nothing";
}

// A window on a display (here SDL's offscreen one, asked for by name) keeps its placement in the
// data folder; a headless one and one whose size the command line chose never read it.
class WindowPlacementFile : public ::testing::Test {
protected:
    // EXPECT does not end the calling test, so the result is returned and the tests stop on false
    // themselves.
    bool Open(EngineSettings settings) {
        std::string error;
        const bool ok = Window::Open(settings, &error, m_dir / "window.txt");
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // Headless is left off, so this counts as a run on a display. The name is the one that the
    // file's first line has to carry.
    static EngineSettings OnADisplay() {
        EngineSettings s;
        s.appName = "glitterpot";
        return s;
    }
    // Gives the stored text itself, so a test can check what was written without opening another
    // window.
    std::string Kept() const {
        std::string text, error;
        Files::ReadBounded(m_dir / "window.txt", 4096, &text, &error);
        return text;
    }
    // Being members, the driver and the folder are set up anew for each test before its body and
    // last until after it, so no test finds the file of another.
    EnvOverride m_driver{"SDL_VIDEODRIVER", "offscreen"};
    test::TempDir m_dir;
};

TEST_F(WindowPlacementFile, TheNextStartOpensAsTheLastQuitLeftIt) {
    if (!Open(OnADisplay())) return;
    const int defaultWidth = Window::Width(), defaultHeight = Window::Height();
    EXPECT_LE(defaultHeight, 960) << "the default fits the display";
    // The sides are whole pixels, so the shape is only nearly exact: 516 x 918 gives 0.5621 where
    // 0.5625 is wanted.
    EXPECT_NEAR(float(defaultWidth) / float(defaultHeight), 540.0f / 960.0f, 0.005f);
    Window::SetSize(700, 500);
    Window::PumpEvents();
    Window::Close();
    // Looked at after the close, by which time the size has to be in the file.
    EXPECT_NE(Kept().find("size 700 500"), std::string::npos) << Kept();

    // Set up after the first window is closed, so that it hears the second opening and not the
    // first.
    test::LogCapture log(LogLevel::INFO);
    if (!Open(OnADisplay())) return;
    EXPECT_EQ(Window::Width(), 700);
    EXPECT_EQ(Window::Height(), 500);
    EXPECT_TRUE(log.Contains("as it was at the last quit")) << log.All();
    Window::Close();

    // --window chooses exactly, whatever was kept; what it leaves is kept for the next start.
    EngineSettings chosen = OnADisplay();
    chosen.windowWidth = 400;
    chosen.windowHeight = 640;
    chosen.windowSizeChosen = true;
    if (!Open(chosen)) return;
    EXPECT_EQ(Window::Width(), 400);
    Window::Close();
    EXPECT_NE(Kept().find("size 400 640"), std::string::npos) << Kept();
}

TEST_F(WindowPlacementFile, ABadOrForeignFileGivesTheDefaultWindowAndOneLine) {
    // Each text fails at a different stage: the first has no header, the second has a width above
    // the limit of 16384, and the third reads well but is larger than the display.
    for (const std::string& text :
         {std::string("size 700 500\n"), std::string("glitterpot-window 1\nsize 99999 500\n"),
          std::string("glitterpot-window 1\nsize 5000 4000\n")}) {
        SCOPED_TRACE(text);
        std::string error;
        // Written anew in each round, since closing the window at the end of the round stores that
        // window's own placement.
        ASSERT_TRUE(Files::WriteReplacing(m_dir / "window.txt", text, &error)) << error;
        test::LogCapture log(LogLevel::WARNING);
        if (!Open(OnADisplay())) return;
        // The first text asks for 700, which must not be used although that line is well formed;
        // the height below guards against the 4000 of the third.
        EXPECT_NE(Window::Width(), 700);
        EXPECT_LE(Window::Height(), 960);
        EXPECT_EQ(log.Lines().size(), 1u) << log.All();
        EXPECT_TRUE(log.Contains("the default window opens instead")) << log.All();
        Window::Close();
    }
    // Headless runs neither read nor write it.
    std::string error;
    ASSERT_TRUE(Files::WriteReplacing(m_dir / "window.txt", "glitterpot-window 1\nsize 700 500\n", &error));
    EngineSettings headless = OnADisplay();
    headless.headless = true;
    if (!Open(headless)) return;
    EXPECT_EQ(Window::Width(), 540);
    // Resized to a size that the file does not hold, so that a write on closing would show in the
    // last check.
    Window::SetSize(300, 300);
    Window::PumpEvents();
    Window::Close();
    EXPECT_NE(Kept().find("size 700 500"), std::string::npos);
}

}  // namespace

// The window under SDL's offscreen driver: opening, the missing-display error, and the event pump
// fed with events pushed into SDL's queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/AppEvents.h"
#include "engine/base/EngineSettings.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

using namespace gp;

namespace {

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
    // A null value clears the variable. The old value is copied before the change, since the
    // pointer from getenv may not survive a later setenv or unsetenv.
    EnvOverride(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    // Empty when the variable was not set at all, which differs from being set to an empty string;
    // the destructor then unsets it again.
    std::optional<std::string> m_old;
};

TEST(Window, WithoutADisplayAWindowedRunFailsInOneLineThatSuggestsHeadless) {
    // All three are cleared so that SDL has neither a chosen driver nor an X11 or Wayland display
    // to find; the destructors put them back when the test ends.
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
    // Names a driver other than the expected one, so the check on VideoDriver shows that headless
    // mode overrides the environment.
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

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        EngineSettings settings;
        settings.headless = true;
        std::string error;
        ASSERT_TRUE(Window::Open(settings, &error)) << error;
        Window::PumpEvents();  // whatever the new window reported about itself
        Input::Reset();
        AppEvents::Reset();
        // Throws away notices caused by opening the window, so that a test's own Drain sees only
        // what its events led to.
        Drain();
    }
    void TearDown() override {
        Window::Close();
        Input::Reset();
        AppEvents::Reset();
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then runs on with the
    // event absent.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button events have to be filled through their own
        // members.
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
    // Finger positions are fractions of the window from its top left, unlike the mouse helper's
    // window points.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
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
    // Pumping comes first, as it hands the queued events to Input; Latch then turns them into the
    // state that the tests read for this frame.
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
    EXPECT_NEAR(Input::MousePosition().y, 960 - 200.5f, 1e-3f);
    Push(Mouse(SDL_MOUSEMOTION, 110, 190));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_NEAR(Input::PointerDelta().x, 10, 1e-3f);
    // Window y fell from 200 to 190, which is a move up, so the delta is +10 with y counted from
    // the bottom.
    EXPECT_NEAR(Input::PointerDelta().y, 10, 1e-3f);
    Push(Mouse(SDL_MOUSEBUTTONUP, 110, 190));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
}

TEST_F(WindowEvents, ATouchCountsOnceThoughSdlAlsoReportsItAsAMouse) {
    Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    // The same spot as the finger: 0.25 * 540 = 135 and 0.75 * 960 = 720 from the top, hence 240
    // from the bottom. SDL_TOUCH_MOUSEID marks it as made from a touch; mapped as a mouse point it
    // would give 135.5 and miss the tolerance.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));  // a second finger is not the pointer
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_NEAR(Input::MousePosition().x, 135, 1e-3f);
    EXPECT_NEAR(Input::MousePosition().y, 240, 1e-3f);
    // The synthetic mouse release must not end the touch, nor the second finger's lift.
    Push(Mouse(SDL_MOUSEBUTTONUP, 135, 720, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.1f));
    Push(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.75f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetMouseButtonUp());
    // Half of 540: the first finger still steers after the second has lifted.
    EXPECT_NEAR(Input::MousePosition().x, 270, 1e-3f);
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.75f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
}

TEST_F(WindowEvents, MinimiseAndFocusPauseOnceAndResumeOnce) {
    // Five events, three notices: minimising an unfocused window adds no second pause, restoring
    // and regaining focus together give one resume, and the last loss pauses again.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Window::PumpEvents();
    EXPECT_EQ(Drain(), (std::vector<std::string>{"pause", "resume", "pause"}));
    EXPECT_FALSE(AppEvents::QuitRequested());
}

TEST_F(WindowEvents, LowMemoryAndCloseReachTheApplication) {
    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    Push(low);
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    Window::PumpEvents();
    // Closing is no notice in this list; it only raises the quit request checked next.
    EXPECT_EQ(Drain(), (std::vector<std::string>{"low memory"}));
    EXPECT_TRUE(AppEvents::QuitRequested());
}

}  // namespace

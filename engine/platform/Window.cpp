#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/base/AppEvents.h"
#include "engine/base/EngineSettings.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/ThreadProbe.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowPlacement.h"

namespace gp {
namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool headless = false;
    bool overrodeDriverHint = false;
    PointerMapping mapping;
    bool paused = false;
    bool redraw = false;
    bool fingerDown = false;
    SDL_FingerID primaryFinger = 0;
    // Where the window's placement is kept between runs; empty: it is not (headless, tests).
    std::filesystem::path placementFile;
    std::string appName;
    WindowPlacement normal;  // the last size and position as a plain window (not fullscreen)
};

WindowState s_state;

void RefreshSizes() {
    if (!s_state.window) return;
    PointerMapping& m = s_state.mapping;
    const int oldWidth = m.drawableWidth, oldHeight = m.drawableHeight;
    SDL_GetWindowSize(s_state.window, &m.windowWidth, &m.windowHeight);
    if (s_state.context) {
        SDL_GL_GetDrawableSize(s_state.window, &m.drawableWidth, &m.drawableHeight);
    } else {
        m.drawableWidth = m.windowWidth;
        m.drawableHeight = m.windowHeight;
    }
    if (m.drawableWidth != oldWidth || m.drawableHeight != oldHeight) {
        // The pixel grid moved under the pointer; its next position is where it now is.
        Input::QueuePointerEvent({PointerEvent::Kind::REBASE, {0, 0}});
        Screen::NotifySizeChanged();
    }
}

// Remembers the window's own size and position while it is a plain window, so that one quit in
// fullscreen or maximised still knows where the window was.
void TrackNormalPlacement() {
    if (!s_state.window) return;
    const Uint32 flags = SDL_GetWindowFlags(s_state.window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    WindowPlacement& p = s_state.normal;
    SDL_GetWindowSize(s_state.window, &p.width, &p.height);
    SDL_GetWindowPosition(s_state.window, &p.x, &p.y);
    // The position of its frame, as the window manager places a new window at the position it is
    // given: the inside's would move the window down by its title bar at every start.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(s_state.window, &top, &left, &bottom, &right) == 0) {
        p.x -= left;
        p.y -= top;
    }
    p.hasPosition = true;
}

std::vector<DisplayArea> UsableDisplayAreas() {
    std::vector<DisplayArea> areas;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// The placement the window opens with: the one kept from the last run when there is one that
// suits the connected displays, else the default size on the first display, centred.
WindowPlacement ChoosePlacement(const EngineSettings& settings) {
    const std::vector<DisplayArea> displays = UsableDisplayAreas();
    const DisplayArea first = displays.empty() ? DisplayArea{0, 0, 0, 0} : displays.front();
    const WindowPlacement fallback =
        WindowPlacement::Default(settings.windowWidth, settings.windowHeight, first);
    const std::filesystem::path& file = s_state.placementFile;
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return fallback;
    std::string text, why, note;
    WindowPlacement kept;
    if (!Files::ReadBounded(file, WindowPlacement::MAX_FILE_BYTES, &text, &why) ||
        !WindowPlacement::Parse(text, settings.appName, &kept, &why) ||
        !(why = kept.FitToDisplays(displays, &note)).empty()) {
        Log::Warning(Str("window: ", file.string(), ": ", why, "; the default window opens instead"));
        return fallback;
    }
    Log::Info(Str("window: as it was at the last quit: ", kept.width, "x", kept.height,
                  kept.hasPosition ? Str(" at ", kept.x, ", ", kept.y) : std::string(" (centred)"),
                  kept.fullscreen ? ", fullscreen" : "", kept.maximised ? ", maximised" : "",
                  note.empty() ? "" : " (" + note + ")"));
    return kept;
}

void SavePlacement() {
    if (!s_state.window || s_state.placementFile.empty() || s_state.headless) return;
    TrackNormalPlacement();
    WindowPlacement p = s_state.normal;
    const Uint32 flags = SDL_GetWindowFlags(s_state.window);
    p.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    p.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (p.width <= 0 || p.height <= 0) return;
    std::string error;
    if (!Files::WriteReplacing(s_state.placementFile, p.Format(s_state.appName), &error))
        Log::Warning(Str("window: its size and place could not be kept for the next start: ", error));
}

Key KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::DIGIT_0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
            return Key::ESCAPE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::RETURN;
        case SDLK_SPACE:
            return Key::SPACE;
        case SDLK_TAB:
            return Key::TAB;
        case SDLK_BACKSPACE:
            return Key::BACKSPACE;
        case SDLK_DELETE:
            return Key::DELETE;
        case SDLK_INSERT:
            return Key::INSERT;
        case SDLK_HOME:
            return Key::HOME;
        case SDLK_END:
            return Key::END;
        case SDLK_PAGEUP:
            return Key::PAGE_UP;
        case SDLK_PAGEDOWN:
            return Key::PAGE_DOWN;
        case SDLK_LEFT:
            return Key::LEFT;
        case SDLK_RIGHT:
            return Key::RIGHT;
        case SDLK_UP:
            return Key::UP;
        case SDLK_DOWN:
            return Key::DOWN;
        default:
            return Key::UNKNOWN;
    }
}

std::uint8_t ModifiersOf(Uint16 mod) {
    std::uint8_t m = KEY_MOD_NONE;
    if (mod & KMOD_SHIFT) m |= KEY_MOD_SHIFT;
    if (mod & KMOD_CTRL) m |= KEY_MOD_CTRL;
    if (mod & KMOD_ALT) m |= KEY_MOD_ALT;
    if (mod & KMOD_GUI) m |= KEY_MOD_GUI;
    return m;
}

// The desktop's own keys, which the window handles and the game never sees: F11 and Alt+Enter
// switch fullscreen, Ctrl+Q and Alt+F4 quit as the close button does.
enum class DesktopKey { NONE, FULLSCREEN, QUIT };

DesktopKey DesktopKeyOf(Key key, std::uint8_t m) {
    const std::uint8_t held = m & (KEY_MOD_CTRL | KEY_MOD_ALT | KEY_MOD_GUI);
    if ((key == Key::F11 && held == 0) || (key == Key::RETURN && held == KEY_MOD_ALT))
        return DesktopKey::FULLSCREEN;
    if ((key == Key::Q && held == KEY_MOD_CTRL) || (key == Key::F4 && held == KEY_MOD_ALT))
        return DesktopKey::QUIT;
    return DesktopKey::NONE;
}

void HandleKey(const SDL_KeyboardEvent& e) {
    const Key key = KeyOf(e.keysym.sym);
    const std::uint8_t mods = ModifiersOf(e.keysym.mod);
    const bool down = e.type == SDL_KEYDOWN;
    switch (DesktopKeyOf(key, mods)) {
        case DesktopKey::FULLSCREEN:
            if (down && !e.repeat) Window::SetFullscreen(!Window::IsFullscreen());
            return;
        case DesktopKey::QUIT:
            if (down && !e.repeat) {
                Log::Info(Str("window: ", key == Key::Q ? "Ctrl+Q" : "Alt+F4", " at frame ",
                              Time::FrameCount(), "; quitting"));
                AppEvents::RequestQuit();
            }
            return;
        case DesktopKey::NONE:
            break;
    }
    if (key == Key::UNKNOWN) return;
    Input::QueueKeyEvent({key, down, e.repeat != 0, mods});
}

void QueuePointer(PointerEvent::Kind kind, Vec2 position) { Input::QueuePointerEvent({kind, position}); }

void SetPaused(bool paused, const char* why) {
    // Minimising also loses focus; the game hears one pause and, on return, one resume.
    if (paused == s_state.paused) return;
    s_state.paused = paused;
    Log::Info(Str("window: ", why, " at frame ", Time::FrameCount(),
                  paused ? "; the game's clock stands still" : "; the game goes on"));
    AppEvents::QueuePause(paused);
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true, "minimised");
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetPaused(true, "focus lost");
            break;
        case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false, "restored");
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPaused(false, "focus gained");
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // another screen, maybe another DPI
        case SDL_WINDOWEVENT_MAXIMIZED:
            RefreshSizes();
            TrackNormalPlacement();
            s_state.redraw = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
            TrackNormalPlacement();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            s_state.redraw = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Log::Info(Str("window: closed at frame ", Time::FrameCount(), "; quitting"));
            AppEvents::RequestQuit();
            break;
        default:
            break;
    }
}

void HandleEvent(const SDL_Event& e) {
    const PointerMapping& m = s_state.mapping;
    switch (e.type) {
        case SDL_QUIT:
            AppEvents::RequestQuit();
            break;
        case SDL_APP_LOWMEMORY:
            AppEvents::QueueLowMemory();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true, "sent to the background");
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false, "back in the foreground");
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key);
            break;
        // SDL also reports each touch as a mouse event from SDL_TOUCH_MOUSEID; the touch itself
        // already drove the pointer.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            QueuePointer(
                e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::PRESS : PointerEvent::Kind::RELEASE,
                m.FromWindow(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            QueuePointer(PointerEvent::Kind::MOVE, m.FromWindow(float(e.motion.x), float(e.motion.y)));
            break;
        // Only the first finger down is the primary pointer, until it lifts. Touches that SDL
        // makes up from the mouse (SDL_MOUSE_TOUCHID) would count the mouse twice.
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || s_state.fingerDown) break;
            s_state.fingerDown = true;
            s_state.primaryFinger = e.tfinger.fingerId;
            QueuePointer(PointerEvent::Kind::PRESS, m.FromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (!s_state.fingerDown || e.tfinger.fingerId != s_state.primaryFinger) break;
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            QueuePointer(PointerEvent::Kind::MOVE, m.FromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!s_state.fingerDown || e.tfinger.fingerId != s_state.primaryFinger) break;
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            s_state.fingerDown = false;
            QueuePointer(PointerEvent::Kind::RELEASE, m.FromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        default:
            break;
    }
}

// Mesa unloads its driver when the last context goes. Keeping it loaded makes reopening the window
// cheap, and keeps the driver's globals visible to the leak checker, which otherwise reports the
// driver's own caches as leaks of ours.
void PinGraphicsDriver() {
#if defined(__linux__) && !defined(__ANDROID__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

bool IsVirtualDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Mesa's software renderer starts a rasterizer thread a core when its display opens and waits for ever
// for one the system refused (a limit on processes or threads, a container's pids limit). Where
// fewer threads are granted than there are cores, it is given half of them, in the variable it
// reads, unless the user chose a number.
void FitSoftwareRendererThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::string refusal;
    const std::size_t granted = ThreadProbe::Count(cores, 0, &refusal);
    if (granted >= cores) return;
    const std::size_t threads = granted / 2;
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    Log::Warning(Str("window: the system grants ", granted, " more threads (", refusal,
                     "), so a software renderer gets ", threads, threads == 1 ? " thread" : " threads",
                     " instead of one a core"));
}

// Makes the GL context; false leaves no context behind.
bool CreateContext(std::string* why) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into the renderer's own framebuffer; the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    s_state.context = SDL_GL_CreateContext(s_state.window);
    if (!s_state.context) {
        *why = SDL_GetError();
        return false;
    }
    if (epoxy_gl_version() < 33) {
        *why = "the context offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10) + ", 3.3 is needed";
        SDL_GL_DeleteContext(s_state.context);
        s_state.context = nullptr;
        return false;
    }
    return true;
}

}  // namespace

bool Window::Open(const EngineSettings& settings, std::string* error,
                  const std::filesystem::path& placementFile) {
    if (s_state.window) return true;
    s_state = WindowState{};
    s_state.headless = settings.headless;
    s_state.appName = settings.appName;
    if (!settings.headless) s_state.placementFile = placementFile;
    if (settings.headless) {
        // Overrides SDL_VIDEODRIVER too: a headless run always wants the offscreen GL driver.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        s_state.overrodeDriverHint = true;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a Wayland session, probing for one only prints libwayland's complaint above our
    // own message; X11 and the console remain to be tried.
    if (!settings.headless && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
        s_state.overrodeDriverHint = true;
    }
#endif
    // The first click on an unfocused window should reach the game, not just focus it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The quit signals belong to the engine's own quit handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's name for the program where it speaks for it (the screen saver's inhibition, say).
    if (!settings.appName.empty()) SDL_SetHint(SDL_HINT_APP_NAME, settings.appName.c_str());
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL 2 names the window's class (X11 WM_CLASS, the Wayland app id) after the executable
    // unless these say otherwise; desktops match the class to the desktop entry. A value the user
    // set wins. Read when the video subsystem starts, so it must be set before.
    if (!settings.appId.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", settings.appId.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.appId.c_str(), 0);
    }
#endif

    FitSoftwareRendererThreads();  // before the video driver opens the GL display
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string why = SDL_GetError();
        Close();
        return Fail(error, settings.headless ? "cannot start SDL's offscreen video driver: " + why
                                             : "no display available (" + why +
                                                   "); run with --headless to render offscreen");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // SDL quietly falls back to its offscreen driver when there is no display; a windowed run
    // should say so instead of running invisibly. Asking for that driver by name is fine.
    if (!settings.headless && IsVirtualDriver(driver) &&
        !(requested && std::strcmp(requested, driver) == 0)) {
        Close();
        return Fail(error, "no display available (SDL found only its '" + std::string(driver) +
                               "' video driver); run with --headless to render offscreen");
    }

    // Headless frames and a size chosen on the command line are exactly that size; otherwise the
    // window opens as it was at the last quit, or at the default size where the screen shows it.
    WindowPlacement place;
    place.width = settings.windowWidth > 0 ? settings.windowWidth : 540;
    place.height = settings.windowHeight > 0 ? settings.windowHeight : 960;
    if (!settings.headless && !settings.windowSizeChosen) place = ChoosePlacement(settings);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (place.maximised) flags |= SDL_WINDOW_MAXIMIZED;
    s_state.window = SDL_CreateWindow(
        settings.appName.c_str(), place.hasPosition ? place.x : SDL_WINDOWPOS_CENTERED,
        place.hasPosition ? place.y : SDL_WINDOWPOS_CENTERED, place.width, place.height, flags);
    s_state.normal = place;
    if (!s_state.window) {
        std::string why = SDL_GetError();
        Close();
        return Fail(error, "cannot create the window: " + why +
                               (settings.headless ? "" : "; run with --headless to render offscreen"));
    }
    // Dragged smaller is no window to play in, and would not be restored at the next start. Headless
    // frames and a size asked for are what they are.
    if (!settings.headless) {
        SDL_SetWindowMinimumSize(s_state.window, std::min(WindowPlacement::MIN_SIZE, place.width),
                                 std::min(WindowPlacement::MIN_SIZE, place.height));
    }

    std::string why;
    if (!CreateContext(&why)) {
        if (!settings.headless) {
            Close();
            return Fail(error, "cannot create an OpenGL 3.3 core context: " + why);
        }
        Log::Warning(Str("no OpenGL 3.3 core context (", why, "); rendering is off"));
    } else {
        // Headless frames are not shown, so they should not wait for a display refresh.
        if (settings.headless) {
            SDL_GL_SetSwapInterval(0);
        } else if (SDL_GL_SetSwapInterval(-1) != 0) {
            SDL_GL_SetSwapInterval(1);
        }
        PinGraphicsDriver();
        GraphicsDevice::NotifyContextCreated();
    }
    RefreshSizes();
    Log::Info(Str("window ", s_state.mapping.windowWidth, "x", s_state.mapping.windowHeight, " (drawable ",
                  s_state.mapping.drawableWidth, "x", s_state.mapping.drawableHeight, ") on ", driver,
                  s_state.context ? ", " + GraphicsDevice::Description() : std::string()));
    return true;
}

void Window::Close() {
    SavePlacement();
    if (s_state.context) {
        GraphicsDevice::NotifyContextDestroyed();
        SDL_GL_DeleteContext(s_state.context);
    }
    if (s_state.window) SDL_DestroyWindow(s_state.window);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (s_state.overrodeDriverHint) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    s_state = WindowState{};
}

bool Window::IsOpen() { return s_state.window != nullptr; }
bool Window::IsHeadless() { return s_state.headless; }
bool Window::HasGraphics() { return s_state.context != nullptr; }

std::string Window::VideoDriver() {
    const char* d = s_state.window ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

void Window::PumpEvents() {
    if (!s_state.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::WaitEvents(int timeoutMs) {
    if (!s_state.window) {
        SDL_Delay(static_cast<Uint32>(std::max(timeoutMs, 0)));
        return;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) HandleEvent(e);
    PumpEvents();
}

bool Window::IsPaused() { return s_state.window && s_state.paused; }

bool Window::TakeRedrawRequest() {
    const bool redraw = s_state.redraw;
    s_state.redraw = false;
    return redraw;
}

int Window::RefreshRate() {
    if (!s_state.window || s_state.headless) return 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(s_state.window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::SwapBuffers() {
    if (s_state.context) SDL_GL_SwapWindow(s_state.window);
}

void Window::SetSize(int width, int height) {
    if (!s_state.window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(s_state.window, width, height);
    // Read back at once, so that a replay's resize reaches the tick it was recorded at.
    RefreshSizes();
    s_state.redraw = true;
}

bool Window::IsFullscreen() {
    return s_state.window && (SDL_GetWindowFlags(s_state.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on) {
    if (!s_state.window || on == IsFullscreen()) return;
    if (!on) TrackNormalPlacement();
    if (SDL_SetWindowFullscreen(s_state.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(Str("window: cannot switch ", on ? "to" : "out of", " fullscreen: ", SDL_GetError()));
        return;
    }
    Log::Info(Str("window: ", on ? "fullscreen" : "a window again", " at frame ", Time::FrameCount()));
    // Some drivers report the new size only with the next events; ask now as well.
    RefreshSizes();
    s_state.redraw = true;
}

int Window::Width() { return s_state.mapping.windowWidth; }
int Window::Height() { return s_state.mapping.windowHeight; }
int Window::DrawableWidth() { return s_state.mapping.drawableWidth; }
int Window::DrawableHeight() { return s_state.mapping.drawableHeight; }
PointerMapping Window::Mapping() { return s_state.mapping; }

}  // namespace gp

#pragma once
// The one application window and its OpenGL 3.3 core context. Portrait by default, resizable and
// high-DPI aware: everything renders at the drawable size, which can be larger than the window's
// size in points. Headless runs get an invisible window from SDL's offscreen driver (Mesa's
// software renderer), so rendering and screenshots work without a display.
#include <filesystem>
#include <string>

#include "engine/platform/PointerMapping.h"

namespace gp {

struct EngineSettings;

class Window {
public:
    // False, with one line in *error, when no window can be had (no display and not headless, or
    // no usable GL context on a real display). A headless run without GL still opens, with
    // rendering switched off, and logs why. A window on a display (not headless) whose size the
    // settings did not choose opens as it was at the last quit, as kept in `placementFile` (a bad
    // or foreign file is one log line and the default window), or at the settings' size scaled
    // down to fit 85 % of the display; Close keeps its placement there for the next start.
    static bool Open(const EngineSettings& settings, std::string* error,
                     const std::filesystem::path& placementFile = {});
    static void Close();

    static bool IsOpen();
    static bool IsHeadless();
    static bool HasGraphics();  // a GL 3.3 context is current
    static std::string VideoDriver();

    // Drains SDL's queue: pointer and key events to Input, pause / quit / low memory to
    // AppEvents; a new size goes to Screen's listeners at once. The desktop's keys are the
    // window's own and never reach Input: F11 and Alt+Enter switch fullscreen, Ctrl+Q and Alt+F4
    // quit through the normal quit path, as closing the window does.
    static void PumpEvents();
    // Sleeps until an event arrives or `timeoutMs` have passed, then drains the queue as
    // PumpEvents does. Without a window it only sleeps.
    static void WaitEvents(int timeoutMs);
    static void SwapBuffers();

    // Minimised, without focus or sent to the background: the game's clock stands still.
    static bool IsPaused();
    // The window's contents were lost (exposed again, resized) since the last call: it should be
    // drawn even if the game did not advance.
    static bool TakeRedrawRequest();
    // The refresh rate of the display the window is on, in Hz; 0 when the display does not say.
    static int RefreshRate();

    // Asks for a new size in points, as dragging the window's edge does (a replay shows a
    // recorded resize); the sizes are read back at once (the window manager may grant another).
    static void SetSize(int width, int height);
    // Desktop fullscreen (the display's own mode, no mode switch) or a window again.
    static void SetFullscreen(bool on);
    static bool IsFullscreen();

    static int Width();  // points
    static int Height();
    static int DrawableWidth();  // pixels
    static int DrawableHeight();
    static PointerMapping Mapping();
};

}  // namespace gp

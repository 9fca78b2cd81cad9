#pragma once
// The screen as the game reads it: the size in pixels of what is drawn, which is the window's
// drawable size while a window is open.
#include <functional>

namespace gp {

class Screen {
public:
    static int Width();
    static int Height();

    // Size reported while no window is open (tests, runs with rendering off); 540 x 960 until set.
    static void SetFallbackSize(int width, int height);

    // Called with the new size in pixels whenever it changes (a resize, fullscreen, another
    // display), as soon as the window reports it: before the next tick and before anything is
    // drawn at the new size. Listeners run on the main thread, in the order they were added; one
    // added or removed by a listener counts from the next change. Returns an id for
    // RemoveSizeListener.
    using SizeListener = std::function<void(int width, int height)>;
    static int AddSizeListener(SizeListener listener);
    static void RemoveSizeListener(int id);
    // The window calls this after its size changed; listeners hear of a change only.
    static void NotifySizeChanged();
};

}  // namespace gp

#pragma once
// The screen as the game reads it: the size in pixels of what is drawn, which is the window's
// drawable size while a window is open.
namespace gp {

class Screen {
public:
    static int Width();
    static int Height();

    // Size reported while no window is open (tests, runs with rendering off); 540 x 960 until set.
    static void SetFallbackSize(int width, int height);
};

}  // namespace gp

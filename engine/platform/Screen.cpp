/*
 * Asks Window on each call, so opening or closing it switches the source at once.
 */
#include "engine/platform/Screen.h"

#include "engine/platform/Window.h"

namespace gp {
namespace {

int s_fallbackWidth = 540;
int s_fallbackHeight = 960;

}  // namespace

int Screen::Width() { return Window::IsOpen() ? Window::DrawableWidth() : s_fallbackWidth; }
int Screen::Height() { return Window::IsOpen() ? Window::DrawableHeight() : s_fallbackHeight; }

// Set while a window is open, the size shows once it closes.
void Screen::SetFallbackSize(int width, int height) {
    s_fallbackWidth = width;
    s_fallbackHeight = height;
}

}  // namespace gp

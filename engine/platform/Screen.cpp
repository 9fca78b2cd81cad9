/*
 * Answers size queries from the open window, or from a stored fallback without one, and tells
 * listeners about changes. Window resizes and SetFallbackSize both go through NotifySizeChanged,
 * which compares the current size with the last one announced.
 */
#include "engine/platform/Screen.h"

#include <utility>
#include <vector>

#include "engine/platform/Window.h"

namespace gp {
namespace {

int s_fallbackWidth = 540;
int s_fallbackHeight = 960;
// Zero until the first announcement, so even the initial 540 x 960 counts as a change.
int s_notifiedWidth = 0;
int s_notifiedHeight = 0;
int s_nextListener = 1;

std::vector<std::pair<int, Screen::SizeListener>>& Listeners() {
    static std::vector<std::pair<int, Screen::SizeListener>> listeners;
    return listeners;
}

}  // namespace

int Screen::Width() { return Window::IsOpen() ? Window::DrawableWidth() : s_fallbackWidth; }
int Screen::Height() { return Window::IsOpen() ? Window::DrawableHeight() : s_fallbackHeight; }

void Screen::SetFallbackSize(int width, int height) {
    s_fallbackWidth = width;
    s_fallbackHeight = height;
    NotifySizeChanged();
}

int Screen::AddSizeListener(SizeListener listener) {
    const int id = s_nextListener++;
    Listeners().emplace_back(id, std::move(listener));
    return id;
}

void Screen::RemoveSizeListener(int id) {
    std::erase_if(Listeners(), [id](const auto& entry) { return entry.first == id; });
}

void Screen::NotifySizeChanged() {
    const int w = Width(), h = Height();
    if (w == s_notifiedWidth && h == s_notifiedHeight) return;
    // Stored before the listeners run, so one that causes another call at the same size stops at
    // the check above instead of recursing.
    s_notifiedWidth = w;
    s_notifiedHeight = h;
    // A copy: a listener may be removed by what another one does.
    const auto listeners = Listeners();
    for (const auto& [id, listener] : listeners) listener(w, h);
}

}  // namespace gp

#pragma once
// Where the window was when the game last quit, kept in a small text file in the data folder
// (not in the game's saves), so the next start opens it there again:
//
//   # glitterpot's window when it last quit; delete this file for the default window
//   glitterpot-window 1
//   size 1280 720
//   position 320 180
//   fullscreen 0
//   maximised 0
//
// The size is the window's inside and the position its frame's top left (not fullscreen), in
// screen points. Pure text and arithmetic here, so it is testable without a display; the window
// reads and writes the file.
#include <string>
#include <string_view>
#include <vector>

namespace gp {

// A display's rectangle in screen points (origin top left, as the desktop counts).
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct WindowPlacement {
    static constexpr int MIN_SIZE = 160;    // points: smaller is no window to play in
    static constexpr int MAX_SIZE = 16384;  // points: larger is no window any display shows
    static constexpr int VERSION = 1;
    static constexpr std::size_t MAX_FILE_BYTES = 4096;
    // The default window is at most this share of the display's usable height (and width).
    static constexpr double DEFAULT_SHARE = 0.85;

    int width = 0, height = 0;  // points
    bool hasPosition = false;
    int x = 0, y = 0;  // points: the top left of the window with its frame (title bar, borders)
    bool fullscreen = false;
    bool maximised = false;

    bool operator==(const WindowPlacement&) const = default;

    // The file's text; `appName` names the format's owner on its first lines.
    std::string Format(std::string_view appName) const;
    // False with a one-line reason when the text is not a placement this program wrote (another
    // header or version, an unknown or repeated line, a number that is not one, a size out of
    // bounds, no size).
    static bool Parse(std::string_view text, std::string_view appName, WindowPlacement* out,
                      std::string* why);

    // Against the connected displays (their usable areas): "" when the size fits one of them; a
    // position whose window centre lies on none is dropped (the window is then centred), with
    // the reason in *note. A size that fits none gives the reason why not.
    std::string FitToDisplays(const std::vector<DisplayArea>& displays, std::string* note);

    // The default window on a display with this usable area: `preferredWidth` x `preferredHeight`
    // where it is at most DEFAULT_SHARE of the usable height and width, else scaled down to that,
    // keeping its aspect; no position (centred).
    static WindowPlacement Default(int preferredWidth, int preferredHeight, const DisplayArea& usable);
};

}  // namespace gp

/*
 * Turns a window's size, position and two state flags into a few lines of text and back, and
 * adjusts them to the displays at hand. Format and Parse are a pair: both take the header from
 * Header, so the name and version must match for text to be read back. Parse checks form and
 * bounds without knowing the displays, so a parsed placement still has to pass through
 * FitToDisplays, which may drop its position. Default computes a placement from a preferred size
 * and one display instead, needing no text.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/Numbers.h"

namespace gp {
namespace {

std::string Header(std::string_view appName) {
    // An empty name gives "engine-window 1". Raising VERSION makes Parse refuse text written under
    // the old number.
    return std::string(appName.empty() ? "engine" : appName) + "-window " +
           std::to_string(WindowPlacement::VERSION);
}

// The words are views into the line's own characters, so that text must outlive them. A carriage
// return separates like a blank, so "size 1280 720\r" still gives three words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks end the loop with start equal to i; skipping that case keeps empty words
        // out, which Parse relies on when it calls front().
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// At most 40 bytes of the file for a log line; a byte that is not printable ASCII is shown as
// \xNN, so that a foreign file's NUL or control bytes cannot cut the line or reach the terminal.
std::string Cut(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (const char c : text.substr(0, 40)) {
        // A plain char may be negative, and shifting it would index before HEX. As unsigned, byte
        // 0x1b gives digits 1 and b.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    return out + (text.size() > 40 ? "..." : "");
}

}  // namespace

std::string WindowPlacement::Format(std::string_view appName) const {
    std::string out = "# " + std::string(appName) +
                      "'s window when it last quit; delete this file for the default window\n";
    out += Header(appName) + "\n";
    out += "size " + std::to_string(width) + " " + std::to_string(height) + "\n";
    // Without a position the line is left out, and Parse then leaves hasPosition false.
    if (hasPosition) out += "position " + std::to_string(x) + " " + std::to_string(y) + "\n";
    out += std::string("fullscreen ") + (fullscreen ? "1" : "0") + "\n";
    out += std::string("maximised ") + (maximised ? "1" : "0") + "\n";
    return out;
}

bool WindowPlacement::Parse(std::string_view text, std::string_view appName, WindowPlacement* out,
                            std::string* why) {
    const auto fail = [why](std::string message) {
        if (why) *why = std::move(message);
        return false;
    };
    if (text.size() > MAX_FILE_BYTES) return fail("longer than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    // Filled line by line and copied to the caller at the very end, so a refused text leaves *out
    // as it was.
    WindowPlacement p;
    bool headerSeen = false, sizeSeen = false;
    std::set<std::string, std::less<>> seen;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: find then gives npos, substr took the whole rest,
        // and the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        const std::vector<std::string_view> w = Words(line);
        if (w.empty() || w[0].front() == '#') continue;
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        if (!headerSeen) {
            // Compared word by word, so spacing does not matter. The temporary header string lives
            // until the condition is evaluated, which the views into it need.
            if (Words(Header(appName)) != w)
                return fail(at + "not a window file of this program (\"" + Cut(line) + "\")");
            headerSeen = true;
            continue;
        }
        if (!seen.insert(std::string(w[0])).second) return fail(at + "\"" + Cut(w[0]) + "\" twice");
        // Numbers are read before the entry's name is looked at, so "colour red" is refused for
        // "red", not as an unknown entry.
        std::vector<int> n;
        for (std::size_t i = 1; i < w.size(); ++i) {
            int v = 0;
            if (Numbers::Parse(w[i], v) != Numbers::Result::OK)
                return fail(at + "\"" + Cut(w[i]) + "\" is no whole number");
            n.push_back(v);
        }
        const auto flag = [&](bool* target) {
            if (n.size() != 1 || (n[0] != 0 && n[0] != 1))
                return fail(at + "\"" + std::string(w[0]) + "\" takes 0 or 1");
            *target = n[0] == 1;
            return true;
        };
        if (w[0] == "size") {
            if (n.size() != 2) return fail(at + "\"size\" takes a width and a height");
            if (n[0] < MIN_SIZE || n[1] < MIN_SIZE || n[0] > MAX_SIZE || n[1] > MAX_SIZE)
                return fail(at + "size " + std::to_string(n[0]) + "x" + std::to_string(n[1]) +
                            " is outside " + std::to_string(MIN_SIZE) + " to " + std::to_string(MAX_SIZE) +
                            " points");
            p.width = n[0];
            p.height = n[1];
            sizeSeen = true;
        } else if (w[0] == "position") {
            if (n.size() != 2) return fail(at + "\"position\" takes x and y");
            if (std::abs(n[0]) > 4 * MAX_SIZE || std::abs(n[1]) > 4 * MAX_SIZE)
                return fail(at + "position " + std::to_string(n[0]) + ", " + std::to_string(n[1]) +
                            " is beyond any desktop");
            p.x = n[0];
            p.y = n[1];
            p.hasPosition = true;
        } else if (w[0] == "fullscreen") {
            if (!flag(&p.fullscreen)) return false;
        } else if (w[0] == "maximised") {
            if (!flag(&p.maximised)) return false;
        } else {
            return fail(at + "unknown entry \"" + Cut(w[0]) + "\"");
        }
    }
    // Text holding just blank lines and # lines ends here too.
    if (!headerSeen) return fail("empty");
    if (!sizeSeen) return fail("no size");
    if (out) *out = p;
    return true;
}

std::string WindowPlacement::FitToDisplays(const std::vector<DisplayArea>& displays, std::string* note) {
    // With no displays this is false, so the size is refused and the position stays untouched.
    const bool fits = std::any_of(displays.begin(), displays.end(), [this](const DisplayArea& d) {
        return width <= d.width && height <= d.height;
    });
    if (!fits) {
        return "the size " + std::to_string(width) + "x" + std::to_string(height) +
               " does not fit on any connected display";
    }
    if (hasPosition) {
        // Size 1280x720 at 320, 180 has its centre at 960, 540, so a window partly off a display
        // keeps its position while its centre is on one.
        const int cx = x + width / 2, cy = y + height / 2;
        const bool on = std::any_of(displays.begin(), displays.end(),
                                    [&](const DisplayArea& d) { return d.Contains(cx, cy); });
        if (!on) {
            if (note) {
                *note = "the position " + std::to_string(x) + ", " + std::to_string(y) +
                        " is on no connected display; the window is centred";
            }
            hasPosition = false;
        }
    }
    return "";
}

WindowPlacement WindowPlacement::Default(int preferredWidth, int preferredHeight, const DisplayArea& usable) {
    WindowPlacement p;
    // At least 1, because both are divisors below.
    p.width = std::max(preferredWidth, 1);
    p.height = std::max(preferredHeight, 1);
    // Rounded down to whole points, so that lround below cannot carry a scaled side past the
    // limit.
    const double maxHeight = std::floor(usable.height * DEFAULT_SHARE);
    const double maxWidth = std::floor(usable.width * DEFAULT_SHARE);
    if (usable.width <= 0 || usable.height <= 0) return p;
    // The tighter side decides, and 1.0 prevents enlarging. For 1700x850 on a usable 1000x1000
    // both limits are 850, the ratios are 1.0 and 0.5, and the result is 850x425.
    const double scale = std::min({1.0, maxHeight / p.height, maxWidth / p.width});
    if (scale < 1.0) {
        // MIN_SIZE outranks the share and the aspect: 1600x200 on that same display scales to
        // 850x106, and the height is then raised to 160.
        p.width = std::max(MIN_SIZE, static_cast<int>(std::lround(p.width * scale)));
        p.height = std::max(MIN_SIZE, static_cast<int>(std::lround(p.height * scale)));
    }
    return p;
}

}  // namespace gp

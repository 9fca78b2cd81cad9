/*
 * Converts between keys and their names through one table that both directions share: a key's
 * numeric value indexes it directly, while a name is found by a linear search that ignores case.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace gp {
namespace {

// Must stay in the enum's order, since the index is the key's value; a name left out would shift
// the ones after it.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::COUNT)> NAMES = {
    "Unknown",  "Escape", "Return", "Space", "Tab",  "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown", "Left",   "Right",  "Up",    "Down", "F1",        "F2",     "F3",     "F4",   "F5",  "F6",
    "F7",       "F8",     "F9",     "F10",   "F11",  "F12",       "A",      "B",      "C",    "D",   "E",
    "F",        "G",      "H",      "I",     "J",    "K",         "L",      "M",      "N",    "O",   "P",
    "Q",        "R",      "S",      "T",     "U",    "V",         "W",      "X",      "Y",    "Z",   "0",
    "1",        "2",      "3",      "4",     "5",    "6",         "7",      "8",      "9"};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char can hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < NAMES.size() ? NAMES[i] : NAMES[0];
}

Key KeyFromName(std::string_view name) {
    for (std::size_t i = 1; i < NAMES.size(); ++i) {
        if (SameLetters(NAMES[i], name)) return static_cast<Key>(i);
    }
    return Key::UNKNOWN;
}

}  // namespace gp

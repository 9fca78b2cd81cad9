#pragma once
// The keyboard's keys as the game reads them, independent of the platform's codes. Keys are
// named by what they type on a US layout (the platform maps the key the layout gives), so "q"
// is the key that types q wherever it sits. Names are for timelines and logs: "Escape", "F11",
// "Return", "A", "1", "Left".
#include <cstdint>
#include <string_view>

namespace gp {

enum class Key : std::uint8_t {
    UNKNOWN = 0,
    ESCAPE,
    RETURN,
    SPACE,
    TAB,
    BACKSPACE,
    DELETE,
    INSERT,
    HOME,
    END,
    PAGE_UP,
    PAGE_DOWN,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    DIGIT_0,
    DIGIT_1,
    DIGIT_2,
    DIGIT_3,
    DIGIT_4,
    DIGIT_5,
    DIGIT_6,
    DIGIT_7,
    DIGIT_8,
    DIGIT_9,
    COUNT
};

// Modifier keys held with a key, as bits.
enum KeyModifier : std::uint8_t {
    KEY_MOD_NONE = 0,
    KEY_MOD_SHIFT = 1,
    KEY_MOD_CTRL = 2,
    KEY_MOD_ALT = 4,
    KEY_MOD_GUI = 8,  // the Windows / Super / Command key
};

// "Escape", "F11", "A", "0", ...; "Unknown" for UNKNOWN and anything out of range.
std::string_view KeyName(Key key);
// The key of a name as KeyName gives it (letters in either case); UNKNOWN when none.
Key KeyFromName(std::string_view name);

}  // namespace gp

/*
 * Decoding takes a lead byte, gathers the continuation bytes it calls for, and judges the value
 * only afterwards. Encoding chooses one to four bytes by the size of the value. Neither function
 * reports an error, so a caller that must know about bad input has to look for
 * REPLACEMENT_CHARACTER.
 */
#include "engine/ui/Utf8.h"

namespace gp::ui {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int length = 0;
        char32_t cp = 0;
        // The smallest value that needs this length; C0 80 decodes to 0, below 0x80, and is
        // rejected as overlong.
        char32_t minimum = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            cp = b & 0x1F;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            cp = b & 0x0F;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            cp = b & 0x07;
            minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, is used up alone.
            out.push_back(REPLACEMENT_CHARACTER);
            ++i;
            continue;
        }
        int taken = 1;
        // Stops before a byte that does not continue the sequence, leaving it for the next round:
        // E2 82 41 gives U+FFFD and then 'A'.
        while (taken < length && i + taken < n && (s[i + taken] & 0xC0) == 0x80) {
            cp = (cp << 6) | (s[i + taken] & 0x3F);
            ++taken;
        }
        const bool complete = taken == length;
        const bool valid = complete && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : REPLACEMENT_CHARACTER);
        i += taken;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view codepoints) {
    std::string out;
    out.reserve(codepoints.size());
    for (char32_t cp : codepoints) {
        // Replaced before the length is chosen, so a bad value goes out as the three bytes EF BF
        // BD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT_CHARACTER;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Four bits, then six and six: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace gp::ui

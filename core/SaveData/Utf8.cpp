/*
 * Decodes UTF-8 one code point at a time, and checks a whole text by decoding it to its end. Next
 * needs pos to be inside the text.
 */
#include "core/SaveData/Utf8.h"

namespace LMCore::SaveData {

bool Utf8::Next(std::string_view text, std::size_t& pos, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte gives the length, the first value bits and the smallest value that needs this
    // length. E2 82 AC starts with 2 and ends as 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        codePoint = REPLACEMENT;
        ++pos;
        return false;
    }
    if (pos + static_cast<std::size_t>(length) > text.size()) {
        codePoint = REPLACEMENT;
        ++pos;
        return false;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(i));
        // Only one byte is skipped on failure, so a valid character right after a broken sequence
        // is still decoded.
        if ((b & 0xC0) != 0x80) {
            codePoint = REPLACEMENT;
            ++pos;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused as overlong.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        codePoint = REPLACEMENT;
        ++pos;
        return false;
    }
    codePoint = cp;
    pos += static_cast<std::size_t>(length);
    return true;
}

bool Utf8::IsValid(std::string_view text) {
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        if (!Next(text, pos, cp)) return false;
    }
    return true;
}

}  // namespace LMCore::SaveData

#pragma once
// UTF-8 to code points for text layout, and back.
#include <string>
#include <string_view>

namespace gp::ui {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Malformed sequences, overlong forms, surrogates and values past U+10FFFF each become one U+FFFD,
// so a bad byte costs one box on screen, never the rest of the label.
std::u32string DecodeUtf8(std::string_view text);
// Code points back to UTF-8; surrogates and values past U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view codepoints);

}  // namespace gp::ui

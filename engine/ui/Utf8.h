#pragma once
// UTF-8 to code points for text layout.
#include <string>
#include <string_view>

namespace gp::ui {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Malformed sequences, overlong forms, surrogates and values past U+10FFFF each become one U+FFFD,
// so a bad byte costs one box on screen, never the rest of the label.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace gp::ui

#pragma once
// UTF-8 decoding for the JSON writer (which escapes by UTF-16 unit) and for checking decoded bucket
// data before it is parsed.
#include <cstddef>
#include <string_view>

namespace LMCore::SaveData {

class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    // Decodes the code point at `pos` and advances past it. A malformed or truncated sequence,
    // an overlong form, a surrogate or a value above U+10FFFF gives false and advances one byte.
    static bool Next(std::string_view text, std::size_t& pos, char32_t& codePoint);
    static bool IsValid(std::string_view text);
};

}  // namespace LMCore::SaveData

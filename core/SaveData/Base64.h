#pragma once
// Base64 with the standard alphabet and "=" padding, the text form of a bucket's compressed data.
#include <optional>
#include <string>
#include <string_view>

namespace LMCore::SaveData {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // The bytes, or nothing when the text is not padded Base64 (length a multiple of four, only
    // alphabet characters, "=" only as the last one or two). Unused low bits of the last group are
    // ignored. Line breaks (CR and LF, as tools that wrap Base64 write them) are skipped wherever
    // they are; they cannot change the meaning.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace LMCore::SaveData

#pragma once
// gzip streams (RFC 1952) through zlib, the compressed form of a bucket's table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace LMCore::SaveData {

class GZip {
public:
    // Nothing when zlib reports an error.
    static std::optional<std::string> Compress(std::string_view bytes);
    // The bytes of one or more concatenated gzip members; nothing when the data is not a complete
    // gzip stream (bad header, bad checksum or length, truncated, trailing bytes) or inflates to
    // more than `maxBytes` (then *tooLarge is set). Inflating stops at the bound, so a small stream
    // that would expand to gigabytes costs no more than the bound.
    static std::optional<std::string> Decompress(std::string_view data, std::size_t maxBytes = SIZE_MAX,
                                                 bool* tooLarge = nullptr);
};

}  // namespace LMCore::SaveData

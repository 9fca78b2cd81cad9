#pragma once
// gzip streams (RFC 1952) through zlib, the compressed form of a bucket's table.
#include <optional>
#include <string>
#include <string_view>

namespace LMCore::SaveData {

class GZip {
public:
    // Nothing when zlib reports an error.
    static std::optional<std::string> Compress(std::string_view bytes);
    // The bytes of one or more concatenated gzip members; nothing when the data is not a complete
    // gzip stream (bad header, bad checksum or length, truncated, trailing bytes).
    static std::optional<std::string> Decompress(std::string_view data);
};

}  // namespace LMCore::SaveData

#pragma once
// The stored text of a bucket: a JSON record {"version", "compressed": true, "data": Base64 of the
// gzip stream of the table's JSON}, or the table itself (the plain form, used when compressing
// fails and accepted on reading).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/SaveData/JsonValue.h"

namespace LMCore::SaveData {

class BucketRecord {
public:
    static constexpr std::string_view KEY_VERSION = "version";
    static constexpr std::string_view KEY_DATA = "data";
    static constexpr std::string_view KEY_COMPRESSED = "compressed";

    // A bucket's table as JSON text is at most this (the game's buckets hold a few hundred bytes);
    // a stored entry that would inflate beyond it, or whose text is longer than twice it, is
    // damaged. The bound keeps a small record that expands to gigabytes from costing more.
    static constexpr std::size_t MAX_TABLE_BYTES = 4u << 20;

    // The record around the gzip stream of a table's JSON text.
    static std::string FromCompressedTable(std::string_view gzipBytes);
    // The table of a stored text in either form, or nothing with the reason in `error`.
    static std::optional<JsonObject> Decode(std::string_view text, std::string& error);
};

}  // namespace LMCore::SaveData

// Loading a bucket's stored text. The first byte picks what the rest is: the stored text itself,
// or the bytes inside a record's "data" (so the fuzzer reaches the gzip, UTF-8 and JSON stages
// without having to produce valid Base64 first), or a gzip stream's contents (so it reaches the
// table's JSON through a valid stream). A table that loads is saved again and must load back the
// same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/SaveData/BucketRecord.h"
#include "core/SaveData/GZip.h"
#include "core/SaveData/JsonSerializer.h"
#include "fuzz/FuzzCheck.h"

using namespace LMCore::SaveData;

namespace {

std::string Save(const JsonObject& table) {
    const std::optional<std::string> gz = GZip::Compress(JsonSerializer::JsonEncode(JsonValue(table)));
    GP_FUZZ_CHECK(gz.has_value());
    return BucketRecord::FromCompressedTable(*gz);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string text;
    switch (data[0] % 3) {
        case 0:
            text = rest;
            break;
        case 1:
            text = BucketRecord::FromCompressedTable(rest);
            break;
        default:
            text = BucketRecord::FromCompressedTable(*GZip::Compress(rest));
            break;
    }
    std::string error;
    const std::optional<JsonObject> table = BucketRecord::Decode(text, error);
    if (!table) {
        GP_FUZZ_CHECK(!error.empty());
        return 0;
    }
    // Numbers settle after one more round (see the JSON reader's fuzzer).
    const std::optional<JsonObject> once = BucketRecord::Decode(Save(*table), error);
    GP_FUZZ_CHECK(once.has_value());
    const std::string saved = Save(*once);
    const std::optional<JsonObject> twice = BucketRecord::Decode(saved, error);
    GP_FUZZ_CHECK(twice.has_value());
    GP_FUZZ_CHECK(Save(*twice) == saved);
    return 0;
}

/*
 * Builds and parses the stored text of a bucket. Writing puts the gzip bytes as Base64 into a
 * small JSON object. Reading undoes this in order, through the outer JSON, Base64, gzip, a UTF-8
 * check and the inner JSON, and stops at the first step that fails, with its reason in the error
 * text.
 */
#include "core/SaveData/BucketRecord.h"

#include "core/EmbededVersion.h"
#include "core/SaveData/Base64.h"
#include "core/SaveData/GZip.h"
#include "core/SaveData/JsonSerializer.h"
#include "core/SaveData/Utf8.h"

namespace LMCore::SaveData {

std::string BucketRecord::FromCompressedTable(std::string_view gzipBytes) {
    JsonObject record;
    // Informative only: Decode does not look at the version.
    record.emplace(KEY_VERSION, JsonValue(std::string(EmbededVersion::Version)));
    record.emplace(KEY_COMPRESSED, JsonValue(true));
    record.emplace(KEY_DATA, JsonValue(Base64::Encode(gzipBytes)));
    return JsonSerializer::JsonEncode(JsonValue(std::move(record)));
}

std::optional<JsonObject> BucketRecord::Decode(std::string_view text, std::string& error) {
    // Checked before parsing, so an oversized text costs no work. The limit is 8388608 bytes; a
    // full 4194304-byte table that gzip could not shrink would take about 5.6 million Base64
    // characters, so it leaves room for the record.
    if (text.size() > 2 * MAX_TABLE_BYTES) {
        error = "the entry is larger than " + std::to_string(2 * MAX_TABLE_BYTES) + " bytes";
        return std::nullopt;
    }
    bool ok = false;
    JsonValue outer = JsonSerializer::JsonDecode(text, ok);
    if (!ok) {
        error = "the text is not valid JSON";
        return std::nullopt;
    }
    JsonObject* object = outer.As<JsonObject>();
    if (!object) {
        error = "the text is not a JSON object";
        return std::nullopt;
    }
    const auto compressed = object->find(KEY_COMPRESSED);
    // Without "compressed", or with it false, the object is the table itself (the plain form).
    if (compressed == object->end()) return std::move(*object);
    // As gives null for a value of another type, so a number or a text here is an error and does
    // not pass for false.
    const bool* isCompressed = compressed->second.As<bool>();
    if (!isCompressed) {
        error = "\"compressed\" is not true or false";
        return std::nullopt;
    }
    if (!*isCompressed) return std::move(*object);

    const auto data = object->find(KEY_DATA);
    // Null covers both a missing member and one that is not a text.
    const std::string* dataText = data == object->end() ? nullptr : data->second.As<std::string>();
    if (!dataText) {
        error = "\"data\" is missing or not a text";
        return std::nullopt;
    }
    const std::optional<std::string> gz = Base64::Decode(*dataText);
    if (!gz) {
        error = "\"data\" is not Base64";
        return std::nullopt;
    }
    bool tooLarge = false;
    const std::optional<std::string> json = GZip::Decompress(*gz, MAX_TABLE_BYTES, &tooLarge);
    if (!json) {
        // The flag separates a stream that went past the limit from one that zlib could not read.
        error = tooLarge ? "\"data\" inflates to more than " + std::to_string(MAX_TABLE_BYTES) + " bytes"
                         : "\"data\" is not a gzip stream";
        return std::nullopt;
    }
    if (!Utf8::IsValid(*json)) {
        error = "the decompressed data is not UTF-8";
        return std::nullopt;
    }
    JsonValue inner = JsonSerializer::JsonDecode(*json, ok);
    if (!ok) {
        error = "the decompressed data is not valid JSON";
        return std::nullopt;
    }
    JsonObject* table = inner.As<JsonObject>();
    if (!table) {
        error = "the decompressed data is not a JSON object";
        return std::nullopt;
    }
    // The table lives inside the local parsed value; without the move the whole map would be
    // copied.
    return std::move(*table);
}

}  // namespace LMCore::SaveData

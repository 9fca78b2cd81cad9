// The save store's JSON reader on any text: it never crashes, and whatever it reads the writer
// writes in a form that reads back, reaching a fixed point after one more round (a 64-bit integer
// written with an exponent comes back as a float once).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/SaveData/JsonSerializer.h"
#include "fuzz/FuzzCheck.h"

using namespace LMCore::SaveData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool ok = false;
    const JsonValue value =
        JsonSerializer::JsonDecode(std::string_view(reinterpret_cast<const char*>(data), size), ok);
    if (!ok) {
        GP_FUZZ_CHECK(value.IsNull());
        return 0;
    }
    const std::string first = JsonSerializer::JsonEncode(value);
    const JsonValue once = JsonSerializer::JsonDecode(first, ok);
    GP_FUZZ_CHECK(ok);
    const std::string second = JsonSerializer::JsonEncode(once);
    const JsonValue twice = JsonSerializer::JsonDecode(second, ok);
    GP_FUZZ_CHECK(ok);
    GP_FUZZ_CHECK(JsonSerializer::JsonEncode(twice) == second);
    return 0;
}

// Base64 on any text and any bytes: decoding never crashes, what decodes encodes to text that
// decodes to the same bytes, and every byte string survives a round trip.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/SaveData/Base64.h"
#include "fuzz/FuzzCheck.h"

using namespace LMCore::SaveData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> bytes = Base64::Decode(input)) {
        GP_FUZZ_CHECK(bytes->size() <= size / 4 * 3);
        GP_FUZZ_CHECK(Base64::Decode(Base64::Encode(*bytes)) == *bytes);
    }
    const std::string text = Base64::Encode(input);
    GP_FUZZ_CHECK(text.size() == (size + 2) / 3 * 4);
    GP_FUZZ_CHECK(Base64::Decode(text) == std::string(input));
    return 0;
}

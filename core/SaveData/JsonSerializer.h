#pragma once
// The save store's own JSON writer and reader. The writer's layout and number format are part of
// the stored format; the reader types numbers the way the typed reads of the store expect them.
#include <string>
#include <string_view>

#include "core/SaveData/JsonValue.h"

namespace LMCore::SaveData {

class JsonSerializer {
public:
    // Bucket tables are flat; deeper nesting only comes from damaged or hostile text and would
    // otherwise cost unbounded recursion when the value is written or destroyed.
    static constexpr int MAX_DEPTH = 256;

    // Members separated by ", ", ":" without a blank, every number as a 64-bit float with up to
    // 15 significant digits, non-ASCII and control characters as \u escapes of UTF-16 units.
    // Invalid UTF-8 in a text is written as U+FFFD. A float that is not finite has no JSON number,
    // so it is written as the text "NaN", "Infinity" or "-Infinity", which the float read parses.
    static std::string JsonEncode(const JsonValue& value);

    // Number typing: a number written with "." or an exponent is a 32-bit float; an integer is a
    // 32-bit int when it fits (including -2147483648), else a 64-bit int, else a float.
    // Text that is not valid JSON gives null and success false.
    static JsonValue JsonDecode(std::string_view json, bool& success);
};

}  // namespace LMCore::SaveData

#pragma once
// 64-bit and bool values in the engine's preference store, which holds only 32-bit integers,
// floats and texts: a long is kept as its decimal text, a bool as the integer 1 or 0.
#include <cstdint>
#include <string_view>

class PrefsExtension {
public:
    // The default when the text is missing or empty; 0 when it is not a decimal integer.
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
    static void SetLong(std::string_view key, std::int64_t value);
    // True exactly when the stored integer (default 1 or 0 from `defaultValue`) is 1.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
};

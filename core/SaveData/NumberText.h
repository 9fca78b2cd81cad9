#pragma once
// Numbers as text, independent of the process locale: the JSON writer's number format and the
// parsers behind the typed reads.
#include <cstdint>
#include <string>
#include <string_view>

namespace LMCore::SaveData {

class NumberText {
public:
    static constexpr int SIGNIFICANT_DIGITS = 15;

    // General format with up to 15 significant digits, exponent as "E+XX" / "E-XX"
    // (0.1f -> "0.100000001490116", 2.0 -> "2", 1e20 -> "1E+20"). Finite values only.
    static std::string FormatNumber(double value);

    // The whole text as a 32-bit float (surrounding blanks allowed). Out-of-range values give
    // infinity or zero; "NaN" and "Infinity" are accepted.
    static bool ParseFloat(std::string_view text, float& value);

    // The whole text as a decimal 64-bit integer: optional blanks, optional sign, digits.
    static bool ParseLong(std::string_view text, std::int64_t& value);
};

}  // namespace LMCore::SaveData

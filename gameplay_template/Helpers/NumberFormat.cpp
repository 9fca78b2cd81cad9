/*
 * Turns numbers into label text. Grouped and TwoDigits print the unsigned magnitude and put the
 * sign back, Format chooses between grouped and plain digits, and General handles floats.
 * Composite takes its argument as finished text, so a number has to be formatted before it is
 * inserted.
 */
#include "gameplay_template/Helpers/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace LMGameplay {

std::string NumberFormat::Grouped(std::int64_t value) {
    // Through the unsigned magnitude, so the most negative value has one too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left, except at the very start:
        // 1234567 has 6 left at i = 1 and 3 at i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string NumberFormat::Format(std::int64_t value, std::string_view format) {
    if (format == "#,##0" || format == "N0" || format == "n0") return Grouped(value);
    return std::to_string(value);
}

std::string NumberFormat::General(float value) {
    // The printf format would write NAN and INF, so these values are spelt out by hand.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

std::string NumberFormat::Composite(std::string_view format, std::string_view argument) {
    std::string out;
    out.reserve(format.size() + argument.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        // substr clips at the end of the text, so a short tail simply does not match. "{{0}}"
        // comes out as "{0}", since the doubled brace is taken as a pair first; a lone brace is
        // copied as it stands. The inserted argument is not scanned again.
        if (format.substr(i, 3) == "{0}") {
            out.append(argument);
            i += 2;
        } else if (format.substr(i, 2) == "{{" || format.substr(i, 2) == "}}") {
            out.push_back(format[i]);
            i += 1;
        } else {
            out.push_back(format[i]);
        }
    }
    return out;
}

std::string NumberFormat::TwoDigits(std::int64_t value) {
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Padding comes before the sign, so the minus does not count as a digit.
    if (digits.size() < 2) digits = "0" + digits;
    return value < 0 ? "-" + digits : digits;
}

}  // namespace LMGameplay

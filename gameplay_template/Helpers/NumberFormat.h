#pragma once
// The few number and text formats the template's labels use: thousands grouped with a comma (the
// game ships in one culture), a float in its shortest general form, and a composite format whose
// "{0}" receives one argument.
#include <cstdint>
#include <string>
#include <string_view>

namespace LMGameplay {

class NumberFormat {
public:
    // 1234567 -> "1,234,567"; -1234 -> "-1,234".
    static std::string Grouped(std::int64_t value);
    // A numeric format of the kinds the template passes: "#,##0", "N0" and "n0" group thousands;
    // anything else (including "") writes plain decimal digits.
    static std::string Format(std::int64_t value, std::string_view format);
    // Up to 7 significant digits, no trailing zeros: 2.5 -> "2.5", 10 -> "10", 1e20 -> "1E+20", 1e7 ->
    // "1E+07".
    static std::string General(float value);
    // Every "{0}" of `format` becomes `argument`; "{{" and "}}" are literal braces.
    static std::string Composite(std::string_view format, std::string_view argument);
    // Zero-padded to at least two digits ("00"): 5 -> "05", 62 -> "62", -5 -> "-05".
    static std::string TwoDigits(std::int64_t value);
};

}  // namespace LMGameplay

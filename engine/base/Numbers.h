#pragma once
// Numbers read from text (the command line, input timelines, asset files), the same in every
// locale: std::from_chars never looks at LC_NUMERIC, so a setlocale anywhere in the process
// cannot change what "0.5" means. The whole text must be the number: no blanks, no leading '+'.
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace gp {

class Numbers {
public:
    enum class Result { OK, NOT_A_NUMBER, OUT_OF_RANGE };

    // An integer in `base` (10 or 16 in practice); `out` is untouched unless the result is OK.
    template <class T>
    requires std::is_integral_v<T>
    static Result Parse(std::string_view text, T& out, int base = 10) {
        T value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        return Finish(text, end, ec, value, out);
    }

    // A decimal or exponent form ("0.5", "-3", "1e-2"). Infinities and NaN are no numbers here:
    // nothing the game reads may hold one.
    template <class T>
    requires std::is_floating_point_v<T>
    static Result Parse(std::string_view text, T& out) {
        T value{};
        const auto [end, ec] =
            std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
        if (ec == std::errc() && !std::isfinite(value)) return Result::NOT_A_NUMBER;
        return Finish(text, end, ec, value, out);
    }

private:
    template <class T>
    static Result Finish(std::string_view text, const char* end, std::errc ec, T value, T& out) {
        if (text.empty() || ec == std::errc::invalid_argument) return Result::NOT_A_NUMBER;
        if (end != text.data() + text.size()) return Result::NOT_A_NUMBER;
        if (ec == std::errc::result_out_of_range) return Result::OUT_OF_RANGE;
        if (ec != std::errc()) return Result::NOT_A_NUMBER;
        out = value;
        return Result::OK;
    }
};

}  // namespace gp

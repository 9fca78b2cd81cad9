/*
 * Converts numbers to and from text the same way under any process locale. Both parsers trim
 * blanks, insist that the rest is used up, and write the output argument only on success.
 */
#include "core/SaveData/NumberText.h"

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cstdlib>

namespace LMCore::SaveData {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// strtof honours LC_NUMERIC; the stored format always uses '.'.
locale_t CLocale() {
    // Created on first use and kept for the life of the process.
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

}  // namespace

std::string NumberText::FormatNumber(double value) {
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, SIGNIFICANT_DIGITS);
    // In finite output the only letter is the exponent's, so 1e+20 becomes 1E+20.
    for (char* p = buffer; p != result.ptr; ++p) {
        if (*p == 'e') *p = 'E';
    }
    return std::string(buffer, result.ptr);
}

bool NumberText::ParseFloat(std::string_view text, float& value) {
    text = Trim(text);
    if (text.empty()) return false;
    const std::string copy(text);  // strtof needs a terminated string
    char* end = nullptr;
    const float parsed = strtof_l(copy.c_str(), &end, CLocale());
    // Stopping early means foreign characters: "1.5x" is refused.
    if (end != copy.c_str() + copy.size()) return false;
    value = parsed;
    return true;
}

bool NumberText::ParseLong(std::string_view text, std::int64_t& value) {
    text = Trim(text);
    // from_chars takes a minus sign but no plus, so the plus is removed here. Without the inner
    // check "+-5" would then pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    std::int64_t parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    // ec also reports values outside 64 bits, which fail instead of being clamped.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

}  // namespace LMCore::SaveData

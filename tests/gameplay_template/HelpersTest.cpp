// Number formats and numeric helpers, as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "gameplay_template/Helpers/MathHelper.h"
#include "gameplay_template/Helpers/NumberFormat.h"

using LMGameplay::MathHelper;
using LMGameplay::NumberFormat;

// Compares number formatting and numeric helpers with tables of inputs and expected results,
// without a scene or shared state. The formatting test covers digit grouping, general float text,
// placeholders and two-digit padding. The numeric test covers range mapping, integer powers,
// saturating addition and float-to-integer conversion, mostly at the limits of the types.
TEST(NumberFormat, GroupsThousandsAndFormatsFloatsAndComposites) {
    const std::pair<std::int64_t, const char*> grouped[] = {
        {0, "0"},          {999, "999"},
        {1000, "1,000"},   {1234567, "1,234,567"},
        {-1234, "-1,234"}, {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : grouped) EXPECT_EQ(NumberFormat::Grouped(value), text) << value;
    EXPECT_EQ(NumberFormat::Format(1234, "#,##0"), "1,234");
    EXPECT_EQ(NumberFormat::Format(1234, ""), "1234");

    // 1234567 has seven digits and must stay whole; a default C++ stream keeps six and would
    // switch to an exponent.
    const std::pair<float, const char*> general[] = {
        {2.5f, "2.5"},    {10.0f, "10"},     {0.1f, "0.1"},
        {1e20f, "1E+20"}, {-0.75f, "-0.75"}, {1234567.0f, "1234567"},
    };
    for (const auto& [value, text] : general) EXPECT_EQ(NumberFormat::General(value), text) << value;

    EXPECT_EQ(NumberFormat::Composite("${0}", "1,234"), "$1,234");
    EXPECT_EQ(NumberFormat::Composite("Level {0} of {0}", "3"), "Level 3 of 3");
    // Doubled braces stand for literal ones, so only the last {0} is replaced.
    EXPECT_EQ(NumberFormat::Composite("{{0}} is {0}", "x"), "{0} is x");
    EXPECT_EQ(NumberFormat::TwoDigits(5), "05");
    EXPECT_EQ(NumberFormat::TwoDigits(62), "62");
    // The padding counts digits, not the sign.
    EXPECT_EQ(NumberFormat::TwoDigits(-5), "-05");
}

TEST(MathHelper, MapsPowersAndHoldsItsRanges) {
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(5, 0, 10, 100, 200), 150);
    // 15 lies at 1.5 times the input range, so the result is 100 + 1.5 * 100. The clamped form
    // stops at 200.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(15, 0, 10, 100, 200), 250);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(15, 0, 10, 100, 200), 200);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(-5, 0, 10, 100, 200), 100);

    // Results are taken modulo 2^64, so 2^63 appears as the lowest signed value. The largest
    // exponent is odd, which keeps -1 negative.
    const struct {
        std::int64_t a;
        std::uint64_t n;
        std::int64_t expected;
    } powers[] = {
        {2, 10, 1024},
        {7, 0, 1},
        {-3, 3, -27},
        {2, 63, std::numeric_limits<std::int64_t>::min()},
        {2, 64, 0},                                         // wraps, as 64 multiplications would
        {1, std::numeric_limits<std::uint64_t>::max(), 1},  // by squaring: no 2^64 steps
        {-1, std::numeric_limits<std::uint64_t>::max(), -1},
    };
    for (const auto& p : powers) EXPECT_EQ(MathHelper::LongPower(p.a, p.n), p.expected) << p.a << "^" << p.n;

    constexpr auto MAX = std::numeric_limits<std::int64_t>::max();
    constexpr auto MIN = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(MathHelper::SaturatingAdd(MAX - 1, 5), MAX);
    EXPECT_EQ(MathHelper::SaturatingAdd(MIN + 1, -5), MIN);
    EXPECT_EQ(MathHelper::SaturatingAdd(-5, 3), -2);
    // Cuts towards zero; rounding down would give -3.
    EXPECT_EQ(MathHelper::TruncateToInt64(-2.9f), -2);
    // Converting an infinite, NaN or too large float with a plain cast is undefined in C++, so
    // each of these has a fixed result.
    EXPECT_EQ(MathHelper::TruncateToInt64(INFINITY), MAX);
    EXPECT_EQ(MathHelper::TruncateToInt64(NAN), 0);
    EXPECT_EQ(MathHelper::TruncateToInt32(3e10f), std::numeric_limits<std::int32_t>::max());
}

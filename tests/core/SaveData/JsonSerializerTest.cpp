/*
 * Holds the JSON writer and reader to exact texts and values. The writer tests encode a JsonValue
 * and compare the whole string, so spacing, key order and number format all count. The reader
 * tests decode a text and check both the success flag and the value, which is built from the C++
 * type the reader should choose. The last test joins the two and shows which values come back as
 * another type. The tests share only the small decoding helper and can run in any order.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "core/SaveData/JsonSerializer.h"
#include "tests/support/EngineFixture.h"

using namespace LMCore::SaveData;

namespace {

// Success is told by ok alone: a null value is the result of a failed read, but also of the valid
// text "null".
JsonValue Decode(std::string_view text, bool& ok) { return JsonSerializer::JsonDecode(text, ok); }

}  // namespace

// A float shows its stored value at 15 significant digits, so 0.1f is not written as 0.1. Integers
// follow the same limit: 123456789012345 has 15 digits and stays plain, 1000000000000000 has 16
// and becomes 1E+15, and 9007199254740993 loses its last digits.
TEST(JsonWriter, NumbersAreGeneralFormatWith15Digits) {
    const float f_max = std::numeric_limits<float>::max();
    const float f_tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        JsonValue value;
        const char* expected;
    } cases[] = {
        {JsonValue(0.1f), "0.100000001490116"},
        {JsonValue(2.0f), "2"},
        {JsonValue(0.5f), "0.5"},
        {JsonValue(-1.5f), "-1.5"},
        {JsonValue(-0.0f), "-0"},
        {JsonValue(1.0f / 3.0f), "0.333333343267441"},
        {JsonValue(1e20f), "1.00000002004088E+20"},
        {JsonValue(1e-5f), "9.99999974737875E-06"},
        {JsonValue(0.001f), "0.00100000004749745"},
        {JsonValue(f_max), "3.40282346638529E+38"},
        {JsonValue(f_tiny), "1.40129846432482E-45"},
        {JsonValue(7), "7"},
        {JsonValue(-7), "-7"},
        {JsonValue(std::numeric_limits<std::int32_t>::max()), "2147483647"},
        {JsonValue(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
        {JsonValue(std::int64_t{123456789012345}), "123456789012345"},
        {JsonValue(std::int64_t{1000000000000000}), "1E+15"},
        {JsonValue(std::int64_t{9007199254740993}), "9.00719925474099E+15"},
        // Not finite: no JSON number exists, so the float read's text form is written.
        {JsonValue(std::nanf("")), "\"NaN\""},
        {JsonValue(inf), "\"Infinity\""},
        {JsonValue(-inf), "\"-Infinity\""},
        {JsonValue(true), "true"},
        {JsonValue(false), "false"},
        {JsonValue(nullptr), "null"},
    };
    for (const auto& c : cases) {
        // The expected text names the case in a failure, since the cases carry no title.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(JsonSerializer::JsonEncode(c.value), c.expected);
    }
}

TEST(JsonWriter, TextEscapes) {
    const struct {
        // A std::string, not a char pointer, so that the case starting with a zero byte keeps its
        // length of 3.
        std::string text;
        const char* expected;
    } cases[] = {
        {"abc", R"("abc")"},
        {"say \"hi\" \\ /", R"("say \"hi\" \\ /")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"~\x7f", R"("~\u007f")"},
        {"\xc3\xa9", R"("\u00e9")"},                // é
        {"\xe2\x82\xac", R"("\u20ac")"},            // €
        {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},  // U+1F600 as a UTF-16 pair
        // Bytes that are not UTF-8 cannot be written as they are.
        {"a\377b", R"("a\ufffdb")"},
        {"\xc3", R"("\ufffd")"},
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // an encoded surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(JsonSerializer::JsonEncode(JsonValue(c.text)), c.expected);
    }
}

// Keys come out sorted, not in the order they were added: the newline key is added last but
// written first, as its code is below that of "a". A space follows each comma but no colon, and
// empty containers have nothing between their brackets.
TEST(JsonWriter, Layout) {
    JsonObject inner;
    JsonObject object;
    object.emplace("b", JsonValue(JsonArray{JsonValue(1), JsonValue("x"), JsonValue(JsonArray{})}));
    object.emplace("a", JsonValue(1));
    object.emplace("c", JsonValue(std::move(inner)));
    object.emplace("\n", JsonValue(nullptr));
    EXPECT_EQ(JsonSerializer::JsonEncode(JsonValue(std::move(object))),
              R"({"\n":null, "a":1, "b":[1, "x", []], "c":{}})");
}

// Without a fraction or exponent, a number takes 32 bits if it fits, then 64, then becomes a
// float: 2147483647 is the last of the first kind and 2147483648 starts the second. A fraction or
// exponent gives a float even for 3.0. Too large an exponent reads as infinity and too small a one
// as zero, and neither is a failure.
TEST(JsonReader, NumberTyping) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* text;
        JsonValue expected;
    } cases[] = {
        {"7", JsonValue(7)},
        {"-7", JsonValue(-7)},
        {"-0", JsonValue(0)},
        {"123456789", JsonValue(123456789)},
        {"2147483647", JsonValue(2147483647)},
        {"-2147483648", JsonValue(std::numeric_limits<std::int32_t>::min())},
        {"2147483648", JsonValue(std::int64_t{2147483648})},
        {"-2147483649", JsonValue(std::int64_t{-2147483649})},
        {"12345678901", JsonValue(std::int64_t{12345678901})},
        {"9223372036854775807", JsonValue(std::numeric_limits<std::int64_t>::max())},
        {"-9223372036854775808", JsonValue(std::numeric_limits<std::int64_t>::min())},
        // Beyond 64 bits: an approximate number rather than a failed table.
        {"9223372036854775808", JsonValue(9223372036854775808.0f)},
        {"-99999999999999999999", JsonValue(-1e20f)},
        {"1.5", JsonValue(1.5f)},
        {"3.0", JsonValue(3.0f)},
        {"0.100000001490116", JsonValue(0.1f)},
        {"1E+20", JsonValue(1e20f)},
        {"1e5", JsonValue(1e5f)},
        {"9.99999974737875E-06", JsonValue(1e-5f)},
        {"3.40282346638529E+38", JsonValue(std::numeric_limits<float>::max())},
        {"1.40129846432482E-45", JsonValue(std::numeric_limits<float>::denorm_min())},
        {"1e50", JsonValue(inf)},
        {"-1e50", JsonValue(-inf)},
        {"1e-50", JsonValue(0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as false, so the reader has to set it for the case to pass.
        bool ok = false;
        const JsonValue value = Decode(c.text, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(JsonReader, NumbersAreLocaleIndependent) {
    // A German locale writes "1,5"; the stored form and its reader never change with it.
    bool ok = false;
    // Declared outside the block so that the results can be compared after the comma object is
    // gone.
    JsonValue value;
    std::string text;
    {
        gp::test::CommaLocale comma;
        // Leaves the test at once, so without such a locale the comparisons below are not reached.
        if (!comma.Active()) GTEST_SKIP() << "localedef cannot make a German locale here";
        value = Decode("[1.5, 0.25]", ok);
        text = JsonSerializer::JsonEncode(JsonValue(2.5f));
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(value, JsonValue(JsonArray{JsonValue(1.5f), JsonValue(0.25f)}));
    EXPECT_EQ(text, "2.5");
}

// The key "s" appears twice and the later value wins, so the escapes in the first are parsed but
// cannot be seen in the result. They are decoded again on their own below.
TEST(JsonReader, TextsAndStructure) {
    bool ok = false;
    const JsonValue value =
        Decode(R"( {"s":"a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00", "t":true, "f":false, "n":null,
                    "a":[1, [2], {}], "s":"last wins"} )",
               ok);
    ASSERT_TRUE(ok);
    JsonObject expected;
    expected.emplace("s", JsonValue("last wins"));
    expected.emplace("t", JsonValue(true));
    expected.emplace("f", JsonValue(false));
    expected.emplace("n", JsonValue(nullptr));
    expected.emplace(
        "a", JsonValue(JsonArray{JsonValue(1), JsonValue(JsonArray{JsonValue(2)}), JsonValue(JsonObject{})}));
    EXPECT_EQ(value, JsonValue(expected));

    const JsonValue escapes = Decode(R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00\u0000")", ok);
    ASSERT_TRUE(ok);
    // The length is given because the text ends in a zero byte, where a plain literal would be cut
    // off: 9 single-byte characters, 2 bytes for é, 4 for U+1F600 and the zero make 16.
    EXPECT_EQ(escapes, JsonValue(std::string("a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80\0", 16)));
}

// Covers cut-off texts, stray commas, number forms that JSON does not allow, text after a complete
// value, half a surrogate pair, a raw control character and a byte that is not UTF-8.
TEST(JsonReader, InvalidTextFails) {
    const std::string deep(JsonSerializer::MAX_DEPTH + 1, '[');
    const std::string cases[] = {
        "",
        " ",
        "{",
        "}",
        "{\"a\":}",
        "{\"a\" 1}",
        "{a:1}",
        "[1,]",
        "[1 2]",
        "'a'",
        "NaN",
        "Infinity",
        "01",
        "1.",
        ".5",
        "+1",
        "1 2",
        "{\"a\":1}x",
        "\"abc",
        "\"\\x\"",
        "\"\\ud800\"",
        std::string("\"\x01\""),
        "\"\xff\"",
        "tru",
        "nul",
        deep,
    };
    for (const std::string& text : cases) {
        // Shortened because the nesting case is longer than MAX_DEPTH characters. An empty text is
        // fine here, as substr accepts a start equal to the size.
        SCOPED_TRACE(text.substr(0, 20));
        // Starts as true, so a reader that leaves the flag alone fails the case.
        bool ok = true;
        const JsonValue value = Decode(text, ok);
        EXPECT_FALSE(ok);
        // No partial result may come back, even for {"a":1}x, where a whole object precedes the
        // error.
        EXPECT_TRUE(value.IsNull());
    }
}

TEST(JsonReader, NestingUpToTheLimitIsRead) {
    const int depth = JsonSerializer::MAX_DEPTH;
    // A depth of 3 would give [[[]]]. Exactly MAX_DEPTH levels must still be read.
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    bool ok = false;
    Decode(text, ok);
    EXPECT_TRUE(ok);
}

TEST(JsonRoundTrip, WrittenTablesReadBackWithTheReadersTypes) {
    JsonObject table;
    table.emplace("int", JsonValue(-42));
    table.emplace("min", JsonValue(std::numeric_limits<std::int32_t>::min()));
    table.emplace("float", JsonValue(0.1f));
    table.emplace("max", JsonValue(std::numeric_limits<float>::max()));
    // Digits stored as text must come back as text, not as a 64-bit number.
    table.emplace("long", JsonValue("-9223372036854775808"));
    table.emplace("text", JsonValue("\xc3\xa9\n\"\x01\xf0\x9f\x98\x80"));
    table.emplace("whole", JsonValue(3.0f));
    table.emplace("inf", JsonValue(std::numeric_limits<float>::infinity()));
    bool ok = false;
    const JsonValue back = Decode(JsonSerializer::JsonEncode(JsonValue(table)), ok);
    ASSERT_TRUE(ok);
    // A whole float comes back as an integer, a non-finite one as its text.
    table.insert_or_assign("whole", JsonValue(3));
    // insert_or_assign is needed because emplace would leave the existing entry unchanged.
    table.insert_or_assign("inf", JsonValue("Infinity"));
    EXPECT_EQ(back, JsonValue(table));
}

/*
 * Checks the two encodings used for save data, Base64 text and gzip streams, in both directions
 * against known values, streams from another writer and damaged input. A failed decode is reported
 * as an empty optional, so the tests keep a valid empty result apart from a refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SaveData/Base64.h"
#include "core/SaveData/GZip.h"

using namespace LMCore::SaveData;

namespace {

// Turns two digits at a time into one byte. A lone last digit is ignored, and a pair that does not
// start with a hex digit makes stoi throw.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

// Appends byte by byte because the first value is zero, which would end a C string literal at
// once.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

}  // namespace

TEST(Base64, KnownValuesAndRoundTrip) {
    // RFC 4648, section 10, and the two characters outside the letters and digits.
    const struct {
        // The lengths from 0 to 6 cover each padding form: "foob" is one full group of three bytes
        // plus one left over, hence "Zm9v" followed by "Yg==".
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        EXPECT_EQ(Base64::Decode(c.text), c.bytes);
    }
    const std::string bytes = AllBytes() + AllBytes().substr(0, 100);
    // Steps of 37 over 356 bytes try lengths 0, 37, 74 and so on up to 333. As 37 leaves 1 when
    // divided by 3, the lengths pass through all three padding cases.
    for (std::size_t n = 0; n <= bytes.size(); n += 37) {
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes.substr(0, n))), bytes.substr(0, n));
    }
    // Wrapped as base64(1) and MIME tools write it; the breaks carry no meaning.
    const std::pair<const char*, const char*> wrapped[] = {{"Zm9v\nYmFy", "foobar"},
                                                           {"Zm9v\r\nYmFy\n", "foobar"},
                                                           {"Zm\n9vYg==", "foob"},
                                                           {"\nZm9vYg=\n=\n", "foob"}};
    for (const auto& [text, bytes] : wrapped) {
        SCOPED_TRACE(text);
        // A refused text turns into "?", which matches none of the expected values, so it fails
        // here without an empty optional being read.
        EXPECT_EQ(Base64::Decode(text).value_or("?"), bytes);
    }
}

TEST(GZip, RoundTripIsAGzipStream) {
    const std::string inputs[] = {"", "{\"a\":1}", AllBytes(), std::string(200000, 'x') + AllBytes()};
    for (const std::string& input : inputs) {
        const std::optional<std::string> gz = GZip::Compress(input);
        ASSERT_TRUE(gz.has_value());
        // RFC 1952 magic and the deflate method.
        ASSERT_GE(gz->size(), 18u);
        // The size check above allows for a 10-byte header and an 8-byte trailer, the least a gzip
        // stream needs even for empty input.
        EXPECT_EQ(gz->substr(0, 3), "\x1f\x8b\x08");
        EXPECT_EQ(GZip::Decompress(*gz), input);
    }
}

TEST(GZip, ReadsStreamsOfOtherWriters) {
    // Written by Python's gzip module: one member, and two members back to back.
    EXPECT_EQ(GZip::Decompress(FromHex("1f8b0800000000000203ab564a54b232ac0500afac1b5607000000")),
              "{\"a\":1}");
    // Members that follow each other inflate to their joined contents, so the reader has to go on
    // after the first trailer instead of stopping there.
    EXPECT_EQ(GZip::Decompress(FromHex("1f8b08000000000002034b4c02006d48839e020000001f8b080000000000"
                                       "02034b4e0100da8fd64502000000")),
              "abcd");
}

TEST(GZip, InflatingStopsAtTheBound) {
    // A megabyte of one letter shrinks to under 5000 bytes, so the size of the stream says little
    // about its output and the bound has to apply to what is inflated.
    const std::string gz = *GZip::Compress(std::string(1u << 20, 'x'));
    ASSERT_LT(gz.size(), 5000u);
    // Starts as true so that the successful call has to clear it. An output of exactly the limit
    // is accepted; with a limit one byte lower the same stream is refused.
    bool tooLarge = true;
    EXPECT_EQ(GZip::Decompress(gz, 1u << 20, &tooLarge).value_or("").size(), 1u << 20);
    EXPECT_FALSE(tooLarge);
    EXPECT_FALSE(GZip::Decompress(gz, (1u << 20) - 1, &tooLarge).has_value());
    EXPECT_TRUE(tooLarge);
    // A damaged stream is not "too large".
    EXPECT_FALSE(GZip::Decompress(gz.substr(0, 100), 1u << 20, &tooLarge).has_value());
    // The flag was still true from the call before, so this also shows that a different kind of
    // failure resets it.
    EXPECT_FALSE(tooLarge);
}

TEST(GZip, DamagedStreamsAreRefused) {
    const std::string good = *GZip::Compress("{\"progress_manager_level\":7}");
    std::string badCrc = good;
    // The stream ends with a 4-byte checksum and then a 4-byte length. The fifth byte from the end
    // is therefore the last of the checksum, and the very last byte belongs to the length.
    badCrc[badCrc.size() - 5] ^= 1;
    std::string badLength = good;
    badLength[badLength.size() - 1] ^= 1;
    std::string badMagic = good;
    badMagic[0] = 'x';
    const std::string cases[] = {
        "",
        good.substr(0, good.size() - 1),
        good.substr(0, 10),
        good + "x",
        good + std::string(4, '\0'),
        badCrc,
        badLength,
        badMagic,
        FromHex("789c4b4c02000124c3"),  // a zlib stream, not gzip
        "{\"progress_manager_level\":7}",
    };
    for (const std::string& data : cases) {
        // The data is binary, so its size is used to tell the cases apart in a failure message.
        SCOPED_TRACE(data.size());
        EXPECT_FALSE(GZip::Decompress(data).has_value());
    }
}

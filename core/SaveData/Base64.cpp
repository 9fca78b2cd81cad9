/*
 * Encodes three bytes at a time into four characters by table lookup, and decodes by shifting six
 * bits per character into an accumulator that gives up a byte whenever eight bits are ready. Both
 * directions rest on one alphabet, since the reverse table is built from it at compile time.
 */
#include "core/SaveData/Base64.h"

#include <array>
#include <cstdint>

namespace LMCore::SaveData {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t INVALID = -1;

constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = INVALID;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> REVERSE = MakeReverse();

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        // Going through unsigned char keeps bytes from 0x80 up from sign-extending over the
        // neighbouring bytes of the group.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The missing bytes count as zero bits: "M" (0x4D) gives the indexes 19 and 16, so the
        // text is "TQ==".
        const std::uint32_t v = at(i) << 16;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (at(i) << 16) | (at(i + 1) << 8);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view wrapped) {
    std::string unwrapped;
    std::string_view text = wrapped;
    if (wrapped.find_first_of("\r\n") != std::string_view::npos) {
        unwrapped.reserve(wrapped.size());
        for (const char c : wrapped) {
            if (c != '\r' && c != '\n') unwrapped += c;
        }
        // The view now points into unwrapped, which is declared outside the block so that it
        // outlives the loop below.
        text = unwrapped;
    }
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // "TQ==" leaves 2 data characters, so 12 bits: one byte comes out and the last 4 bits are
    // dropped.
    const std::size_t dataChars = text.size() - padding;
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        const std::int8_t v = REVERSE[static_cast<unsigned char>(text[i])];
        if (v == INVALID) return std::nullopt;  // also a "=" inside the text
        // Bits shifted out at the top belong to bytes already written, so the unsigned overflow
        // loses nothing.
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace LMCore::SaveData

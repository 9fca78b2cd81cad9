#pragma once
// One number for the state of the game, so that two runs can be compared by a log line: a
// recorded session and its replay must end with the same digest. Modules add the parts they own
// (the game its level and every grain, the engine the save data's rows); each part hashes its
// state and says in a few words what it hashed.
//
// The digest is 64 bits of a simple multiply-xor hash (not for security): two states that differ
// give different digests but for a chance of about 2^-64.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace gp {

class StateHasher {
public:
    void Bytes(const void* data, std::size_t size);
    void Text(std::string_view text) {
        Value(static_cast<std::uint64_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    // A plain value by its bytes: floats by their bit pattern.
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void Value(const T& value) { Bytes(&value, sizeof value); }
    std::uint64_t Digest() const { return Mix(m_state ^ m_length); }

    static std::uint64_t Mix(std::uint64_t x) {
        // splitmix64's finaliser
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

private:
    std::uint64_t m_state = 0x6A09E667F3BCC908ull;
    std::uint64_t m_length = 0;
};

class StateDigest {
public:
    // `part` hashes its state into the hasher and returns its summary ("2 save rows"), or "" to
    // say nothing. Parts run in ascending `order`, then by name. Returns an id for RemovePart.
    using Part = std::function<std::string(StateHasher&)>;
    static int AddPart(std::string name, int order, Part part);
    static void RemovePart(int id);

    struct Result {
        std::uint64_t digest = 0;
        std::string summary;  // the parts' summaries, joined by ", "
    };
    static Result Compute();
    // "state: tick 2120, digest 3f2a9c0112345678 (level index 1, layer 0, ...)"
    static std::string Line(long long tick, const Result& result);
    static std::string Hex(std::uint64_t digest);
};

}  // namespace gp

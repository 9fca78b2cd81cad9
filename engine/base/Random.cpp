/*
 * Expands a 64-bit seed into four 32-bit state words, then steps them once per draw; floats,
 * integers and sphere points are all derived from those 32-bit draws. The static functions forward
 * to one generator built on first use, so their callers advance a common sequence. Nothing here
 * locks, so draws from one generator must not overlap between threads.
 */
#include "engine/base/Random.h"

namespace gp {
namespace {

// Advances x through the reference, which is why two calls in a row give different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Rng::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    m_s[0] = static_cast<std::uint32_t>(a);
    m_s[1] = static_cast<std::uint32_t>(a >> 32);
    m_s[2] = static_cast<std::uint32_t>(b);
    m_s[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero for good, since the step only xors, shifts and rotates.
    if ((m_s[0] | m_s[1] | m_s[2] | m_s[3]) == 0) m_s[0] = 1;
}

std::uint32_t Rng::NextU32() {
    const std::uint32_t result = Rotl(m_s[1] * 5, 7) * 9;
    const std::uint32_t t = m_s[1] << 9;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 11);
    return result;
}

// Dropping 8 bits leaves 24, which a float holds exactly; the largest result is 16777215/16777216,
// still below 1.
float Rng::Value01() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Rng::Range(float a, float b) {
    // 24 random bits over [0, 1] inclusive so that b itself can come out.
    const float t = static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
    return a + (b - a) * t;
}

int Rng::Range(int a, int b) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (b <= a) return a;
    // Widened before subtracting, as b - a can overflow an int. For Range(10, 14) the span is 4,
    // and a draw of 0x80000000 gives r = 2, so 12.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noting here.
    const std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(a + static_cast<std::int64_t>(r));
}

// Draws points in the enclosing cube until one falls inside the sphere, so the number of draws
// used varies from call to call.
Vec3 Rng::InsideUnitSphere() {
    for (;;) {
        Vec3 p(Value01() * 2 - 1, Value01() * 2 - 1, Value01() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Rng& Random::Shared() {
    static Rng shared;
    return shared;
}

void Random::InitState(std::uint64_t seed) { Shared().Seed(seed); }
float Random::Range(float a, float b) { return Shared().Range(a, b); }
int Random::Range(int a, int b) { return Shared().Range(a, b); }
float Random::Value() { return Shared().Range(0.0f, 1.0f); }
Vec3 Random::InsideUnitSphere() { return Shared().InsideUnitSphere(); }

}  // namespace gp

#pragma once
// Seedable pseudo-random numbers. `Random` is the engine's one shared generator (seeded from the
// command line in deterministic runs); `Rng` values are independent generators for code that must
// not disturb the shared sequence (worker jobs, tools). The generator is xoshiro128**, with our
// own conversions to floats, so a seed gives the same numbers on every platform.
#include <cstdint>

#include "engine/base/Math.h"

namespace gp {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();
    // Uniform in [0, 1).
    float Value01();
    // Uniform float in [a, b] (both ends reachable up to rounding).
    float Range(float a, float b);
    // Uniform integer in [a, b), upper end excluded; returns a when b <= a.
    int Range(int a, int b);
    // Uniform point inside the unit sphere (radius 1).
    Vec3 InsideUnitSphere();

private:
    std::uint32_t m_s[4];
};

class Random {
public:
    static void InitState(std::uint64_t seed);
    static float Range(float a, float b);
    static int Range(int a, int b);
    static float Value();  // [0, 1]
    static Vec3 InsideUnitSphere();
    static Rng& Shared();
};

}  // namespace gp

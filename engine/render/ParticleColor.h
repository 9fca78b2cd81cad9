#pragma once
// The start colour of particles: one colour, the gradient at the moment of emission (the
// system's time through its duration, 0 to 1), or the gradient at a random point per particle.
// With a fixed gradient the random pick lands on a key, each key as often as the share of the
// range it covers.
#include "engine/base/Random.h"
#include "engine/render/Gradient.h"

namespace gp {

enum class ParticleColorMode { COLOR, GRADIENT, RANDOM_COLOR };

struct ParticleColor {
    ParticleColorMode mode = ParticleColorMode::COLOR;
    Color color = Color::White();
    Gradient gradient;

    ParticleColor() = default;
    ParticleColor(Color c) : color(c) {}  // NOLINT: a colour reads as one
    ParticleColor(Gradient g, ParticleColorMode m = ParticleColorMode::GRADIENT)  // NOLINT
        : mode(m), gradient(std::move(g)) {}

    // `systemTime01`: how far through its duration the system is.
    Color Pick(float systemTime01, Rng& rng) const {
        switch (mode) {
            case ParticleColorMode::COLOR:
                return color;
            case ParticleColorMode::GRADIENT:
                return gradient.Evaluate(systemTime01);
            case ParticleColorMode::RANDOM_COLOR:
                return gradient.Evaluate(rng.Value01());
        }
        return color;
    }
};

}  // namespace gp

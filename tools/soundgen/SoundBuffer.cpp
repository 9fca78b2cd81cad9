/*
 * Synthesizes short sounds as a buffer of doubles and turns them into 16-bit samples. Add,
 * AddNoise, Mix and Echo sum into the buffer through Put, which decides what happens beyond its
 * ends, so layers can be added in turn and overlap. Sums may pass 1.0 on the way; Normalize
 * rescales them, and ToPcm cuts off what is still too loud, so Normalize belongs after the mixing
 * and before ToPcm. The buffer keeps the length it was constructed with.
 */
#include "SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace gp {
namespace {

constexpr double TWO_PI = 6.283185307179586;

// 0 -> 1 along half a cosine: no corner at either end, so no click.
double SmoothStep(double x) {
    // The clamp lets callers pass times before or after the ramp: they get exactly 0 or 1 instead
    // of a further swing of the cosine.
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(x * 3.141592653589793);
}

// The outline of a note's loudness. A release of 0 marks a struck note, which has to be silent by
// its length; Envelope chooses its ending by that.
struct Shape {
    double attack;   // seconds
    double decay;    // time constant of the exponential fall; 0: held
    double release;  // seconds after the length
};

Shape ShapeOf(const Note& n) {
    switch (n.instrument) {
        case Instrument::BELL:
            // With a time constant of a quarter of the length, the note has fallen to exp(-4),
            // about 2%, at its end.
            return {0.003, n.length / 4, 0.0};
        case Instrument::MARIMBA:
            return {0.002, n.length / 4, 0.0};
        case Instrument::TICK:
            return {0.001, n.length / 5, 0.0};
        case Instrument::KICK:
            return {0.002, n.length / 4, 0.0};
        case Instrument::SOFT_SQUARE:
            return {0.006, 0.0, 0.025};
        case Instrument::PAD:
            // The attack takes 30% of the note but at most 0.6 s: a 1 s note swells for 0.3 s, a 4
            // s note for 0.6 s and not 1.2.
            return {std::min(0.6, n.length * 0.3), 0.0, 0.5};
        case Instrument::BASS:
            return {0.012, n.length * 1.5, 0.08};
    }
    return {0.005, 0.0, 0.02};
}

double Envelope(const Shape& s, const Note& n, double t) {
    double e = s.attack > 0 ? SmoothStep(t / s.attack) : 1.0;
    if (s.decay > 0) e *= std::exp(-t / s.decay);
    if (s.release > 0) {
        // A held note keeps its level up to its length and fades after it, so it sounds for length
        // + release; Add counts its samples to match.
        if (t > n.length) e *= 1.0 - SmoothStep((t - n.length) / s.release);
    } else {
        // Struck notes end at their length: fade the last 10% so the tail meets zero smoothly.
        e *= 1.0 - SmoothStep((t - 0.9 * n.length) / (0.1 * n.length));
    }
    return e;
}

// Partial k of a tone at frequency f; silent above the band the file can hold, where it would
// fold back as a harsh, unrelated pitch.
struct Partials {
    double f;
    double nyquist;
    double operator()(double k, double phase) const {
        // At 44100 samples per second the limit is 0.9 * 22050 = 19845 Hz, so the tenth partial of
        // a 2000 Hz tone is left out.
        return k * f < 0.9 * nyquist ? std::sin(k * phase) : 0.0;
    }
};

// The upper partials of struck sounds die faster than the fundamental, so the strike is bright and
// the tail nearly pure. Some multiples are not whole (4.2, 2.7), which is why the phase must come
// in unwrapped: taking off a full turn would make those partials jump.
double Wave(const Note& n, const Partials& p, double phase, double phase2, double t) {
    switch (n.instrument) {
        case Instrument::BELL:
            return p(1, phase) + 0.35 * p(2, phase) * std::exp(-t * 6) +
                   0.12 * p(3, phase) * std::exp(-t * 10) + 0.05 * p(4.2, phase) * std::exp(-t * 16);
        case Instrument::MARIMBA:
            return p(1, phase) + 0.3 * p(4, phase) * std::exp(-t * 60) +
                   0.08 * p(10, phase) * std::exp(-t * 150);
        case Instrument::SOFT_SQUARE: {
            double v = 0;
            // Odd partials 1 to 9, as in a square wave, but falling faster than its 1/k: the third
            // has about 0.17 of the fundamental instead of 0.33.
            for (int k = 1; k <= 9; k += 2) v += p(k, phase) / std::pow(k, 1.6);
            return v;
        }
        case Instrument::PAD:
            return 0.5 * (p(1, phase) + p(1, phase2)) + 0.15 * p(2, phase);
        case Instrument::BASS:
            return p(1, phase) + 0.2 * p(2, phase) + 0.05 * p(3, phase);
        case Instrument::TICK:
            return p(1, phase) + 0.4 * p(2.7, phase) * std::exp(-t * 200);
        case Instrument::KICK:
            return p(1, phase);
    }
    return 0;
}

}  // namespace

SoundBuffer::SoundBuffer(double seconds, int frequency, bool loop)
    : m_samples(static_cast<std::size_t>(std::llround(seconds * frequency))),
      m_frequency(frequency),
      m_loop(loop) {}

void SoundBuffer::Put(long long index, double value) {
    const auto size = static_cast<long long>(m_samples.size());
    if (size == 0) return;
    if (m_loop) {
        // The remainder keeps the sign of the index, hence the correction. In a loop of 100
        // samples, 105 lands on 5 and -3 on 97, so a tail past the end sounds at the start and the
        // seam is not heard.
        index %= size;
        if (index < 0) index += size;
    } else if (index < 0 || index >= size) {
        return;
    }
    m_samples[static_cast<std::size_t>(index)] += value;
}

void SoundBuffer::Add(const Note& n) {
    const Shape shape = ShapeOf(n);
    const double total = n.length + shape.release;
    const auto first = static_cast<long long>(std::llround(n.start * m_frequency));
    const auto count = static_cast<long long>(total * m_frequency);
    double phase = 0, phase2 = 0;
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / m_frequency;
        // The bend is in semitones, reached at the note's length and held through the release.
        // With a bend of 12 the pitch is 1.41 times as high halfway and doubled at the end.
        double f = n.frequency * std::pow(2.0, n.bend * std::min(t / n.length, 1.0) / 12.0);
        if (n.instrument == Instrument::KICK) f *= 1.0 + 1.5 * std::exp(-t * 30);  // the thump falls
        // The phase is summed step by step because f changes during the note; computing it as f *
        // t would shift the whole past of the wave with each change.
        phase += TWO_PI * f / m_frequency;
        // At 220 Hz the twin runs 0.88 Hz higher, which gives a slow beat of a little over a
        // second.
        phase2 += TWO_PI * f * 1.004 / m_frequency;  // PAD's detuned twin
        const Partials partials{f, m_frequency / 2.0};
        Put(first + i, n.amplitude * Envelope(shape, n, t) * Wave(n, partials, phase, phase2, t));
    }
}

void SoundBuffer::AddNoise(double start, double decay, double amplitude) {
    const auto first = static_cast<long long>(std::llround(start * m_frequency));
    // Six time constants: the fall is below 1% after five, and the sixth fades the rest to zero.
    const auto count = static_cast<long long>(decay * 6 * m_frequency);
    double previous = 0;
    for (long long i = 0; i < count; ++i) {
        // The state lives in the buffer and carries on between calls, so two bursts differ, while
        // the same calls in the same order give the same sound.
        m_noise = m_noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(m_noise >> 8) / double(1 << 24) * 2.0 - 1.0;
        const double bright = white - previous;  // first difference: keeps the hiss, drops the rumble
        previous = white;
        const double t = static_cast<double>(i) / m_frequency;
        const double e =
            SmoothStep(t / 0.002) * std::exp(-t / decay) * (1.0 - SmoothStep((t - decay * 5) / decay));
        // The difference of two values within -1..1 can reach 2, so the half brings it back within
        // the amplitude.
        Put(first + i, amplitude * 0.5 * bright * e);
    }
}

void SoundBuffer::Mix(const SoundBuffer& other, double gain, double start) {
    const auto first = static_cast<long long>(std::llround(start * m_frequency));
    // Copies sample for sample without resampling, so both buffers need the same frequency or the
    // other's pitch and speed change.
    for (std::size_t i = 0; i < other.m_samples.size(); ++i) {
        Put(first + static_cast<long long>(i), gain * other.m_samples[i]);
    }
}

void SoundBuffer::Echo(double delay, double gain, int repeats) {
    // Repeats are made from a copy of the sound as it was. Reading m_samples while Put writes to
    // it would echo the echoes.
    const std::vector<double> dry = m_samples;
    const auto step = static_cast<long long>(std::llround(delay * m_frequency));
    double g = 1;
    for (int r = 1; r <= repeats; ++r) {
        // A gain of 0.5 gives repeats at 0.5, 0.25 and 0.125.
        g *= gain;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            Put(static_cast<long long>(i) + step * r, g * dry[i]);
        }
    }
}

void SoundBuffer::Normalize(double peak) {
    double loudest = 0;
    for (double v : m_samples) loudest = std::max(loudest, std::abs(v));
    // A silent or empty buffer has nothing to scale, and dividing by its peak would fill it with
    // invalid values.
    if (loudest <= 0) return;
    for (double& v : m_samples) v *= peak / loudest;
}

void SoundBuffer::FadeEdges(double fadeIn, double fadeOut) {
    const double n = static_cast<double>(m_samples.size());
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        const double t = static_cast<double>(i) / m_frequency;
        // Time left until the last sample, which itself gets 0 and so ends in silence. Where the
        // two fades overlap, both apply.
        const double left = (n - 1 - static_cast<double>(i)) / m_frequency;
        if (fadeIn > 0) m_samples[i] *= SmoothStep(t / fadeIn);
        if (fadeOut > 0) m_samples[i] *= SmoothStep(left / fadeOut);
    }
}

std::vector<std::int16_t> SoundBuffer::ToPcm() const {
    std::vector<std::int16_t> pcm(m_samples.size());
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        // Clamped before the cast, since a value past the 16-bit range would not survive it. Full
        // scale is 32767 both ways, so -32768 does not occur.
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(m_samples[i], -1.0, 1.0) * 32767.0));
    }
    return pcm;
}

double NoteFrequency(const char* name) {
    static const int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') throw std::invalid_argument(std::string("note name ") + name);
    int semitone = SEMITONES[letter - 'A'];
    const char* p = name + 1;
    if (*p == '#') semitone++, p++;
    if (*p == 'b') semitone--, p++;
    // No digits read as octave 0, so "A" is A0, 27.5 Hz.
    const int octave = std::atoi(p);
    // Octaves change at C, and A4 is note 69: 12 * 5 + 9, giving 440 Hz. "Bb3" is 12 * 4 + 10 =
    // 58, about 233 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace gp

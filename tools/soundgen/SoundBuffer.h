#pragma once
// A mono mixing buffer for synthesised sounds. A looping buffer wraps everything that runs past its
// end (note tails, echoes) back to the start, so the written loop repeats without a seam.
#include <cstdint>
#include <vector>

namespace gp {

enum class Instrument {
    BELL,         // struck, bright partials that die away faster than the fundamental
    MARIMBA,      // struck wood: short knock over a round tone
    SOFT_SQUARE,  // odd harmonics rolled off steeply, held; a small chiptune voice
    PAD,          // two slightly detuned voices, slow in and out
    BASS,         // round low tone
    TICK,         // very short click with a little body
    KICK,         // soft drum: a falling sine
};

struct Note {
    double start = 0;      // seconds
    double length = 0.25;  // seconds: held length, or ring time for struck instruments
    double frequency = 440;
    double amplitude = 0.5;
    Instrument instrument = Instrument::BELL;
    double bend = 0;  // semitones gained over the note's length
};

class SoundBuffer {
public:
    SoundBuffer(double seconds, int frequency, bool loop);

    void Add(const Note& note);
    // A burst of softened noise (a shaker), decaying with time constant `decay` seconds.
    void AddNoise(double start, double decay, double amplitude);
    // Adds `other` (same rate) scaled by `gain`, starting at `start` seconds.
    void Mix(const SoundBuffer& other, double gain, double start = 0);
    // Copies of the whole buffer at multiples of `delay`, each `gain` times the one before.
    void Echo(double delay, double gain, int repeats);
    // Scales so that the loudest sample reaches `peak` (0..1).
    void Normalize(double peak);
    // Raised-cosine fades at both ends (not for loops).
    void FadeEdges(double fadeIn, double fadeOut);

    int Frequency() const { return m_frequency; }
    double Seconds() const { return static_cast<double>(m_samples.size()) / m_frequency; }
    std::vector<std::int16_t> ToPcm() const;

private:
    void Put(long long index, double value);

    std::vector<double> m_samples;
    int m_frequency;
    bool m_loop;
    std::uint32_t m_noise = 0x12345678u;  // fixed seed: the same bytes on every run
};

// "C4" -> 261.63 Hz; "F#5", "Bb3".
double NoteFrequency(const char* name);

}  // namespace gp

#include "Sounds.h"

#include <cstdint>
#include <utility>

namespace gp {
namespace {

constexpr int RATE = Sounds::FREQUENCY;

// Effects peak a little below full scale; music sits lower so effects stand out over it.
constexpr double EFFECT_PEAK = 0.8;
constexpr double MUSIC_PEAK = 0.55;

Note N(double start, const char* pitch, double length, double amplitude, Instrument instrument,
       double bend = 0) {
    return Note{start, length, NoteFrequency(pitch), amplitude, instrument, bend};
}

SoundBuffer Effect(SoundBuffer b) {
    b.Normalize(EFFECT_PEAK);
    b.FadeEdges(0.002, 0.01);
    return b;
}

struct Step {
    double beat;
    const char* pitch;
};

// A fixed little random sequence (an LCG), so scattered grains land in the same places every run.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : m_state(seed) {}
    double Next() {  // [0, 1)
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1 << 24);
    }

private:
    std::uint32_t m_state;
};

}  // namespace

SoundBuffer Sounds::Example() {
    // A soft two-note chime, a fifth apart.
    SoundBuffer b(0.6, RATE, false);
    b.Add(N(0.00, "G5", 0.55, 0.6, Instrument::BELL));
    b.Add(N(0.08, "D6", 0.50, 0.4, Instrument::BELL));
    return Effect(std::move(b));
}

SoundBuffer Sounds::ButtonPositive() {
    // Up a fourth: a bright "yes".
    SoundBuffer b(0.26, RATE, false);
    b.Add(N(0.00, "E6", 0.16, 0.6, Instrument::MARIMBA));
    b.Add(N(0.07, "A6", 0.19, 0.6, Instrument::MARIMBA));
    return Effect(std::move(b));
}

SoundBuffer Sounds::ButtonNegative() {
    // Down a fourth, lower and rounder: a gentle "no".
    SoundBuffer b(0.3, RATE, false);
    b.Add(N(0.00, "A4", 0.12, 0.5, Instrument::SOFT_SQUARE, -0.3));
    b.Add(N(0.11, "E4", 0.14, 0.5, Instrument::SOFT_SQUARE, -0.6));
    return Effect(std::move(b));
}

SoundBuffer Sounds::AutoButton() {
    // The click of every control: short enough to sit under any other sound.
    SoundBuffer b(0.06, RATE, false);
    b.Add(N(0.0, "D7", 0.05, 0.6, Instrument::TICK, -5));
    b.Add(N(0.0, "D5", 0.05, 0.3, Instrument::TICK));
    return Effect(std::move(b));
}

SoundBuffer Sounds::Talk() {
    // One syllable of chatter for text that types itself out.
    SoundBuffer b(0.1, RATE, false);
    b.Add(N(0.0, "A4", 0.07, 0.5, Instrument::SOFT_SQUARE, 2));
    b.Add(N(0.0, "A5", 0.06, 0.12, Instrument::SOFT_SQUARE, 2));
    return Effect(std::move(b));
}

SoundBuffer Sounds::NewRecord() {
    // A rising arpeggio that opens into a shimmering chord.
    SoundBuffer b(1.0, RATE, false);
    const char* arpeggio[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i) b.Add(N(0.09 * i, arpeggio[i], 0.5, 0.45, Instrument::BELL));
    for (const char* p : {"C6", "E6", "G6"}) b.Add(N(0.36, p, 0.62, 0.3, Instrument::BELL));
    for (int i = 0; i < 6; ++i) b.Add(N(0.40 + 0.07 * i, i % 2 ? "E7" : "G7", 0.2, 0.07, Instrument::BELL));
    return Effect(std::move(b));
}

SoundBuffer Sounds::MusicMain() {
    // 120 beats a minute, four bars of C - Am - F - G: marimba tune, bass, pad, soft drums.
    constexpr double BEAT = 0.5;
    SoundBuffer b(16 * BEAT, RATE, true);
    SoundBuffer tune(16 * BEAT, RATE, true);
    const char* bass[] = {"C3", "A2", "F2", "G2"};
    const char* pads[4][3] = {{"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"}};
    const Step melody[4][8] = {
        {{0, "E5"}, {0.5, "G5"}, {1, "C6"}, {1.5, "G5"}, {2, "E5"}, {3, "D5"}, {3.5, "E5"}, {-1, ""}},
        {{0, "C5"}, {0.5, "E5"}, {1, "A5"}, {1.5, "E5"}, {2, "C5"}, {3, "B4"}, {3.5, "C5"}, {-1, ""}},
        {{0, "A4"}, {0.5, "C5"}, {1, "F5"}, {1.5, "A5"}, {2, "G5"}, {2.5, "F5"}, {3, "E5"}, {3.5, "D5"}},
        {{0, "D5"}, {0.5, "G5"}, {1, "B5"}, {1.5, "D6"}, {2, "B5"}, {3, "G5"}, {-1, ""}, {-1, ""}},
    };
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * BEAT;
        b.Add(N(t0, bass[bar], 0.9, 0.45, Instrument::BASS));
        b.Add(N(t0 + 2 * BEAT, bass[bar], 0.9, 0.4, Instrument::BASS));
        for (const char* p : pads[bar]) b.Add(N(t0, p, 4 * BEAT, 0.06, Instrument::PAD));
        for (const Step& s : melody[bar]) {
            if (s.beat >= 0) tune.Add(N(t0 + s.beat * BEAT, s.pitch, 0.4, 0.3, Instrument::MARIMBA));
        }
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0) b.Add(N(t0 + beat * BEAT, "A1", 0.18, 0.35, Instrument::KICK));
            b.AddNoise(t0 + (beat + 0.5) * BEAT, 0.03, 0.08);
        }
    }
    tune.Echo(0.75 * BEAT, 0.3, 2);
    b.Mix(tune, 1.0);
    b.Normalize(MUSIC_PEAK);
    return b;
}

SoundBuffer Sounds::MusicMenu() {
    // 96 beats a minute, four bars of Fmaj7 - Em7 - Dm7 - Cmaj7: slow bell arpeggios over a pad.
    constexpr double BEAT = 0.625;
    SoundBuffer b(16 * BEAT, RATE, true);
    SoundBuffer bells(16 * BEAT, RATE, true);
    const char* bass[] = {"F2", "E2", "D2", "C2"};
    const char* chords[4][4] = {{"F4", "A4", "C5", "E5"},
                                {"E4", "G4", "B4", "D5"},
                                {"D4", "F4", "A4", "C5"},
                                {"C4", "E4", "G4", "B4"}};
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * BEAT;
        b.Add(N(t0, bass[bar], 4 * BEAT - 0.1, 0.35, Instrument::BASS));
        for (int i = 0; i < 3; ++i) b.Add(N(t0, chords[bar][i], 4 * BEAT, 0.05, Instrument::PAD));
        for (int i = 0; i < 8; ++i) {
            bells.Add(
                N(t0 + i * 0.5 * BEAT, chords[bar][order[i]], 1.2, i == 0 ? 0.3 : 0.2, Instrument::BELL));
        }
    }
    bells.Echo(0.75 * BEAT, 0.3, 3);
    b.Mix(bells, 1.0);
    b.Normalize(MUSIC_PEAK);
    return b;
}

SoundBuffer Sounds::GlitterPour() {
    // Grains pattering out of a shaker, with now and then a tiny glint: soft enough to loop under
    // everything for as long as the player pours.
    constexpr double LENGTH = 2.0;
    SoundBuffer b(LENGTH, RATE, true);
    Scatter scatter(7);
    for (int i = 0; i < 140; ++i)
        b.AddNoise(scatter.Next() * LENGTH, 0.004 + 0.006 * scatter.Next(), 0.25 + 0.35 * scatter.Next());
    const char* glints[] = {"E7", "G7", "B7", "D8", "A7", "F#7"};
    for (int i = 0; i < 9; ++i) {
        b.Add(
            N(scatter.Next() * LENGTH, glints[i % 6], 0.12, 0.06 + 0.04 * scatter.Next(), Instrument::BELL));
    }
    b.Normalize(0.45);
    return b;
}

SoundBuffer Sounds::LayerComplete() {
    // A quick upward sweep of bells that settles on a bright major chord: the glue has turned to
    // glitter.
    SoundBuffer b(0.9, RATE, false);
    const char* sweep[] = {"G5", "B5", "D6", "G6", "B6", "D7"};
    for (int i = 0; i < 6; ++i) b.Add(N(0.035 * i, sweep[i], 0.35, 0.32, Instrument::BELL));
    for (const char* p : {"G6", "B6", "D7"}) b.Add(N(0.24, p, 0.62, 0.22, Instrument::BELL));
    for (int i = 0; i < 5; ++i) b.AddNoise(0.24 + 0.09 * i, 0.012, 0.12 - 0.02 * i);
    return Effect(std::move(b));
}

SoundBuffer Sounds::ShakeTap() {
    // The paper given a shake: a short rattle of loose grains over a soft wooden knock.
    SoundBuffer b(0.32, RATE, false);
    b.Add(N(0.0, "C4", 0.16, 0.5, Instrument::MARIMBA));
    b.Add(N(0.0, "C3", 0.12, 0.35, Instrument::KICK));
    Scatter scatter(3);
    for (int i = 0; i < 26; ++i)
        b.AddNoise(0.01 + 0.2 * scatter.Next() * scatter.Next(), 0.005, 0.3 + 0.3 * scatter.Next());
    return Effect(std::move(b));
}

SoundBuffer Sounds::LevelComplete() {
    // "Ta-da": two pickup notes into a held major chord with a twinkle above it.
    SoundBuffer b(1.6, RATE, false);
    b.Add(N(0.00, "G5", 0.16, 0.45, Instrument::MARIMBA));
    b.Add(N(0.12, "C6", 0.18, 0.45, Instrument::MARIMBA));
    for (const char* p : {"C5", "E5", "G5", "C6", "E6"}) b.Add(N(0.26, p, 1.3, 0.22, Instrument::BELL));
    b.Add(N(0.26, "C3", 1.2, 0.35, Instrument::BASS));
    b.Add(N(0.26, "C4", 0.2, 0.3, Instrument::KICK));
    const char* twinkle[] = {"G7", "E7", "C8", "G7", "E8", "C8"};
    for (int i = 0; i < 6; ++i) b.Add(N(0.4 + 0.1 * i, twinkle[i], 0.25, 0.08, Instrument::BELL));
    for (int i = 0; i < 4; ++i) b.AddNoise(0.26 + 0.12 * i, 0.02, 0.15);
    return Effect(std::move(b));
}

std::vector<GeneratedSound> Sounds::All() {
    std::vector<GeneratedSound> all;
    all.push_back({"Example", Example()});
    all.push_back({"ButtonPositive", ButtonPositive()});
    all.push_back({"ButtonNegative", ButtonNegative()});
    all.push_back({"AutoButton", AutoButton()});
    all.push_back({"Talk", Talk()});
    all.push_back({"NewRecord", NewRecord()});
    all.push_back({"MusicMain", MusicMain()});
    all.push_back({"MusicMenu", MusicMenu()});
    all.push_back({"GlitterPour", GlitterPour()});
    all.push_back({"LayerComplete", LayerComplete()});
    all.push_back({"ShakeTap", ShakeTap()});
    all.push_back({"LevelComplete", LevelComplete()});
    return all;
}

}  // namespace gp

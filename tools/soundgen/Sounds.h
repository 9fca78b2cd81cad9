#pragma once
// The game's sounds, each built from notes. Deterministic: the same bytes on every run.
#include <string>
#include <vector>

#include "SoundBuffer.h"

namespace gp {

struct GeneratedSound {
    std::string name;  // file name without ".wav"
    SoundBuffer buffer;
};

class Sounds {
public:
    static constexpr int FREQUENCY = 22050;
    static std::vector<GeneratedSound> All();

    static SoundBuffer Example();
    static SoundBuffer ButtonPositive();
    static SoundBuffer ButtonNegative();
    static SoundBuffer AutoButton();
    static SoundBuffer Talk();
    static SoundBuffer NewRecord();
    static SoundBuffer MusicMain();
    static SoundBuffer MusicMenu();
    // The game's own moments: pouring (a loop), a finished layer, a shake tap, a finished picture.
    static SoundBuffer GlitterPour();
    static SoundBuffer LayerComplete();
    static SoundBuffer ShakeTap();
    static SoundBuffer LevelComplete();
};

}  // namespace gp

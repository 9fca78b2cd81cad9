#pragma once
// The game's moments heard: plays a sound of the sound list through the service facade's audio
// access, so the sound-effect switch silences it like every other effect. Without an audio
// manager, a sound list or the sound's clip nothing plays.
#include "audio/AudioSoundList.h"

namespace LMAudio {

class SoundCue {
public:
    using Sound = AudioClipReference AudioSoundList::*;

    // Once, on a temporary source of its own, so that stopping a channel never cuts it short.
    static void Play(Sound sound);
    // Looped on the effects channel until StopLoop (or another sound is played on that channel).
    static void StartLoop(Sound sound);
    static void StopLoop();
};

}  // namespace LMAudio

#pragma once
// How the audio module starts. The defaults are what the game uses.
#include "engine/audio/AudioVoicePool.h"

namespace gp {

enum class AudioOutput {
    DEVICE,    // the default sound device; silent when there is none
    SILENT,    // never open a device
    LOOPBACK,  // OpenAL mixing on demand into memory (AudioSystem::RenderLoopback), for tests
};

struct AudioSettings {
    AudioOutput output = AudioOutput::DEVICE;
    int voices = AudioVoicePool::DEFAULT_VOICES;  // sounds that can play at once
    int loopbackFrequency = 44100;                // LOOPBACK: frames per second
};

}  // namespace gp

#pragma once
// What plays the voices: OpenAL Soft on a sound device, or the silent back end when there is no
// usable device. Both keep the same play state, position and end of every voice, so game logic
// runs the same with or without sound. Voices are numbered slots owned by the voice pool; the
// back end only plays them.
#include <cstdint>
#include <string>

#include "engine/base/Math.h"

namespace gp {

class AudioClip;

enum class VoiceState {
    STOPPED,  // never started, stopped, or played to the end
    DELAYED,  // started with a delay that has not yet run out
    PLAYING,
    PAUSED,
};

struct VoiceStart {
    const AudioClip* clip = nullptr;
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    // Silence before the clip, in sample frames at the clip's rate. The wait is real time and is
    // fixed by the pitch at the start.
    std::uint64_t delayFrames = 0;
    bool spatial = false;  // false: straight to the speakers, no panning or distance
    Vec3 position{0, 0, 0};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual bool IsSilent() const = 0;
    virtual std::string DeviceName() const = 0;
    virtual int VoiceCount() const = 0;

    virtual void Start(int voice, const VoiceStart& start) = 0;
    // Also lets go of the clip's samples, so the clip may be destroyed afterwards.
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;   // only a delayed or playing voice
    virtual void Resume(int voice) = 0;  // only a paused voice
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;

    virtual VoiceState State(int voice) const = 0;
    // Seconds into the clip; 0 while delayed or stopped.
    virtual double Position(int voice) const = 0;

    // Once per frame with the real (unscaled) frame time.
    virtual void Update(float realDt) = 0;
    // The clip is being destroyed: drop any copy of its samples.
    virtual void ForgetClip(const AudioClip* clip) = 0;
    // World pose of the listener (the engine's left-handed axes, +z forward).
    virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
};

}  // namespace gp

#pragma once
// The fixed set of voices that every source plays through, on whichever back end is current.
// Sources hold voices by handle (slot + generation): a voice that ended, was stopped or was taken
// for a newer sound reads as stopped through an old handle.
//
// When every voice is busy a new sound takes the voice of the oldest one-shot, else of the oldest
// sound that does not loop; looping sounds (music) are never cut off, so a sound that finds only
// loops is dropped. Each case logs one warning the first time it happens on a back end.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace gp {

struct VoiceHandle {
    int slot = -1;
    std::uint32_t generation = 0;
};

struct VoiceRequest {
    AudioClipPtr clip;
    bool oneShot = false;
    float sourceVolume = 1;
    float volumeScale = 1;  // a one-shot's own scale on top of the source volume
    float pitch = 1;
    bool loop = false;
    AudioMixerGroupPtr group;  // null: straight to the output, past the mixer
    std::uint64_t delayFrames = 0;
    bool spatial = false;
    Vec3 position{0, 0, 0};
};

class AudioVoicePool {
public:
    static constexpr int DEFAULT_VOICES = 32;

    static AudioVoicePool& Instance();
    // Safe during static destruction, when the pool may already be gone.
    static void ForgetClip(const AudioClip* clip);
    static bool Exists();

    ~AudioVoicePool();

    // Stops every voice and plays from now on through `backend`.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *m_backend; }

    // An invalid handle when the sound was dropped (no clip, or no voice to be had).
    VoiceHandle Start(const VoiceRequest& request);
    void Stop(VoiceHandle handle);
    void Pause(VoiceHandle handle);
    void Resume(VoiceHandle handle);
    void SetSourceVolume(VoiceHandle handle, float volume);
    void SetPitch(VoiceHandle handle, float pitch);
    void SetLoop(VoiceHandle handle, bool loop);
    void SetGroup(VoiceHandle handle, AudioMixerGroupPtr group);

    VoiceState State(VoiceHandle handle) const;
    double Position(VoiceHandle handle) const;
    int BusyVoices() const;

    // Pushes the current mixer volumes into every voice.
    void RefreshGains();
    // Advances the back end and frees voices that have ended.
    void Update(float realDt);
    void StopAll();

private:
    AudioVoicePool();
    struct Slot {
        std::uint32_t generation = 1;
        bool busy = false;
        bool oneShot = false;
        bool loop = false;
        std::uint64_t serial = 0;  // start order, for choosing the oldest
        AudioClipPtr clip;
        AudioMixerGroupPtr group;
        float sourceVolume = 1;
        float volumeScale = 1;
    };
    Slot* Find(VoiceHandle handle);
    const Slot* Find(VoiceHandle handle) const;
    int TakeSlot(const VoiceRequest& request);
    void Free(int slot);
    float GainOf(const Slot& slot) const;

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Slot> m_slots;
    std::uint64_t m_serial = 0;
    bool m_warnedSteal = false;
    bool m_warnedDrop = false;
};

}  // namespace gp

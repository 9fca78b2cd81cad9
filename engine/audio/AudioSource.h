#pragma once
// A sound emitter: a clip played with its own volume, pitch and loop flag through one mixer group,
// plus any number of overlapping one-shots. Plain object, main thread only; it owns its voices and
// stops them when destroyed. Works the same with or without a sound device.
//
//   AudioSource music;
//   music.SetClip(AudioClip::LoadAsset("audio/MusicMain.wav"));
//   music.SetOutputGroup(mixer->FindGroup("Music"));
//   music.SetLoop(true);
//   music.Play();
//   effects.PlayOneShot(AudioClip::LoadAsset("audio/ButtonPositive.wav"), 0.8f);
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoicePool.h"
#include "engine/base/Math.h"

namespace gp {

class AudioSource {
public:
    AudioSource() = default;
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const AudioClipPtr& Clip() const { return m_clip; }
    // A different clip stops the clip that is playing (one-shots play on).
    void SetClip(AudioClipPtr clip);

    // Null: straight to the output, untouched by any mixer.
    const AudioMixerGroupPtr& OutputGroup() const { return m_group; }
    void SetOutputGroup(AudioMixerGroupPtr group);

    // Linear gain, clamped to [0, 1]; applies to the clip and the one-shots, at once.
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    // Playback speed and pitch factor (2 is an octave up, twice as fast); at least 0. Applies to
    // the clip and the one-shots, at once.
    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);

    // Spatial sources are placed at Position() and heard from the listener; others play straight
    // to the speakers. Position and the spatial flag take effect at the next play.
    bool Spatial() const { return m_spatial; }
    void SetSpatial(bool spatial) { m_spatial = spatial; }
    const Vec3& Position() const { return m_position; }
    void SetPosition(const Vec3& position) { m_position = position; }

    // Plays the clip from the start (restarting it if it plays). Nothing without a clip.
    void Play();
    // As Play, after `delaySamples` sample frames at the clip's own rate (real time). A looping
    // clip waits only before its first pass.
    void PlayDelayed(std::uint64_t delaySamples);
    // Stops the clip and every one-shot.
    void Stop();
    // Holds the clip and the one-shots where they are (a pending delay waits too).
    void Pause();
    void UnPause();
    // Plays `clip` once on top of whatever the source plays, at Volume() x volumeScale; one-shots
    // overlap each other and never loop.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

    // The clip is playing or waiting out its delay. False when paused, stopped or ended; one-shots
    // do not count.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip (within the current pass when looping); 0 when stopped or delayed.
    float Time() const;
    // One-shots that are still sounding (paused ones included).
    int ActiveOneShots() const;
    // Anything at all still to be heard: the clip (playing, delayed or paused) or a one-shot.
    bool IsBusy() const;

private:
    void Start(std::uint64_t delaySamples);
    void PruneOneShots() const;

    AudioClipPtr m_clip;
    AudioMixerGroupPtr m_group;
    float m_volume = 1;
    float m_pitch = 1;
    bool m_loop = false;
    bool m_spatial = false;
    Vec3 m_position{0, 0, 0};
    VoiceHandle m_main;
    mutable std::vector<VoiceHandle> m_oneShots;
};

}  // namespace gp

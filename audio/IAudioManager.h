#pragma once
// What the service facade needs of the audio manager (AudioManager implements it). Without one
// the facade answers with defaults.
#include <cstdint>
#include <functional>

namespace LMAudio {

struct AudioClipReference;
class AudioSoundList;

class IAudioManager {
public:
    // Channel numbers are positions in the mixer's group list.
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    virtual ~IAudioManager() = default;

    // `delay` is in audio samples; `callback` runs when the clip's length has passed.
    virtual void Play(const AudioClipReference& clipRef, int channel, std::uint64_t delay, bool force,
                      bool looping, std::function<void()> callback, float pitch) = 0;
    virtual void PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) = 0;
    virtual void Stop(int channel) = 0;
    virtual const AudioSoundList* GetAudioSoundList() const = 0;
    // A write applies the switch and stores it.
    virtual bool GetSFXEnabled() const = 0;
    virtual void SetSFXEnabled(bool enabled) = 0;
    virtual bool GetMusicEnabled() const = 0;
    virtual void SetMusicEnabled(bool enabled) = 0;
};

}  // namespace LMAudio

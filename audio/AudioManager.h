#pragma once
// Sound effects and music on numbered channels, one per group of the game's mixer (channel i plays
// through group i, so the mixer lists master, music, sound effects in that order), and the two
// persistent switches, music and sound effects, applied by moving the mixer to one of four
// snapshots. Made by the start-up and reached through Umbrella::Instance().Audio().
//
// Requests for a channel that does not exist (CHANNEL_ONESHOT among them) play once through a
// temporary source instead; requests without a clip play nothing.
//
// Without a delegate there are no channels and no snapshots: the switches then live in memory
// only, neither read from nor written to the save store, so that a manager that never read the
// stored switches cannot overwrite them.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "audio/AudioChannel.h"
#include "audio/AudioClipReference.h"
#include "audio/IAudioManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/InterfaceRef.h"
#include "engine/scene/Ref.h"

namespace LMAudio {

class AudioSoundList;

class AudioManager : public IAudioManager {
public:
    // Where the mixer, its four snapshots and the sound list come from (AudioInterface).
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual gp::AudioMixerPtr GetAudioMixer() const = 0;
        virtual gp::AudioMixerSnapshotPtr GetAllSnapshot() const = 0;
        virtual gp::AudioMixerSnapshotPtr GetNoneSnapshot() const = 0;
        virtual gp::AudioMixerSnapshotPtr GetMusicSnapshot() const = 0;
        virtual gp::AudioMixerSnapshotPtr GetSFXSnapshot() const = 0;
        virtual const AudioSoundList* GetAudioSoundList() const = 0;
    };

    // Channel objects are named "<group name> Channel (<index>)".
    static constexpr std::string_view CHANNEL_NAME_FORMAT = "{0} Channel ({1})";
    static constexpr std::string_view MUSIC_ENABLED_KEY = "MUSIC_ENABLED";
    static constexpr std::string_view SFX_ENABLED_KEY = "SFX_ENABLED";

    void Initialise(IDelegate* del);

    bool GetMusicEnabled() const override { return m_musicEnabled; }
    bool GetSFXEnabled() const override { return m_sfxEnabled; }
    // A write applies the snapshot and persists both switches.
    void SetMusicEnabled(bool enabled) override;
    void SetMusicEnable(bool enabled) { SetMusicEnabled(enabled); }
    void SetSFXEnabled(bool enabled) override;

    // The delegate's sound list; null without one.
    const AudioSoundList* GetAudioSoundList() const override;

    // `delay` in sample frames; the callback runs when the clip's length has passed.
    void Play(const AudioClipReference& clipRef, int channel = CHANNEL_MASTER, std::uint64_t delay = 0,
              bool force = true, bool looping = false, std::function<void()> callback = {},
              float pitch = 1.0f) override;
    void PlayOneShot(const AudioClipReference& clip, int channel = CHANNEL_ONESHOT, float volume = 1.0f,
                     float pitch = 1.0f) override;
    // Once, through a temporary source at the world origin (the position is not used) routed to
    // the sound-effect group, so that it is silenced with the other effects.
    void PlayClipAtPoint(const AudioClipReference& clip, const gp::Vec3& position);
    void Stop(int channel = CHANNEL_MASTER) override;

    // These take a valid channel index only (gp::IndexError otherwise).
    void SetLooping(int channel, bool looping);
    AudioChannel* GetChannel(int channel = CHANNEL_MASTER) const;
    gp::AudioSource* GetAudioSourceForChannel(int channel) const;
    // Fades the channel's source volume in a straight line over `time` seconds of game time, on
    // the core's sequence runner; 0 or less sets it at once.
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void PauseChannel(int channel = CHANNEL_MASTER, float time = 0);
    void UnpauseChannel(int channel = CHANNEL_MASTER, float time = 0);
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }

    // For an advertising service: mute while an advertisement shows, then restore the switches.
    void HandleAdStartedShow() { MuteForAds(); }
    void HandleAdShown(std::string_view placement);
    void HandleAdFailedShow() { UpdateChannels(); }
    // The none snapshot at once; the switches are kept and the next UpdateChannels restores them.
    void MuteForAds();
    // Moves the mixer at once to the snapshot that matches the switches.
    void UpdateChannels();

private:
    IDelegate* Delegate() const;
    bool IsValidChannel(int channel) const { return channel >= 0 && channel < GetChannelCount(); }
    void PopulateChannels(const gp::AudioMixerPtr& mixer);
    void TransitionTo(const gp::AudioMixerSnapshotPtr& snapshot, const char* name);
    void PersistSwitches();

    gp::InterfaceRef<IDelegate> m_delegate;  // a behaviour on the start-up object
    std::vector<gp::Ref<AudioChannel>> m_channels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
};

}  // namespace LMAudio

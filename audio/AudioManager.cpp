/*
 * Builds a channel object for each group of the delegate's mixer, sends sound requests to them and
 * keeps the mixer's snapshot in step with the two switches. Initialise comes first: it stores the
 * delegate, fills m_channels, reads the stored switches and then applies them. After that Play and
 * PlayOneShot test the channel number and fall back to PlayClipAtPoint, while a switch change runs
 * UpdateChannels and then PersistSwitches. The delegate is fetched and tested for null at each
 * use, so without one the snapshot calls simply return.
 */
#include "audio/AudioManager.h"

#include <string>

#include "audio/AudioSoundList.h"
#include "core/Debugging/Debugger.h"
#include "core/Umbrella.h"
#include "core/Utils/SequenceRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"

namespace LMAudio {

using LMCore::Debugging::Debugger;
using LMCore::Debugging::DebugSystems;

namespace {

// Group "Music" at index 1 gives "Music Channel (1)".
std::string ChannelName(const std::string& groupName, int index) {
    return groupName + " Channel (" + std::to_string(index) + ")";
}

// The fade of SetChannelVolumeInTime; it ends quietly when the channel goes.
gp::Sequence VolumeFade(gp::Ref<AudioChannel> channel, float target, float time) {
    // The fade holds a Ref and resolves it again after each wait, since the channel may be
    // destroyed between frames and a plain pointer would then dangle.
    const AudioChannel* c = channel.Get();
    if (!c || !c->GetAudioSource()) co_return;
    const float start = c->GetAudioSource()->Volume();
    float timer = 0;
    for (;;) {
        // The frame's time is added before the first write. From volume 1 to 0 over 0.5 s with 0.1
        // s frames, the first write is 1 + (0 - 1) * 0.2 = 0.8.
        timer += gp::Time::DeltaTime();
        c = channel.Get();
        if (!c) co_return;
        // Tested before the interpolation, so a long last frame cannot overshoot and the fade ends
        // on exactly the target.
        if (timer >= time) {
            c->GetAudioSource()->SetVolume(target);
            co_return;
        }
        c->GetAudioSource()->SetVolume(start + (target - start) * (timer / time));
        co_await gp::NextFrame{};
    }
}

}  // namespace

// Meant to run once per manager: PopulateChannels appends without clearing, so a second run would
// put its channels behind the old ones instead of at the numbers callers use.
void AudioManager::Initialise(IDelegate* del) {
    m_delegate = del;
    if (!del) {
        Debugger::LogWarning(DebugSystems::AUDIO,
                             "no audio delegate: no channels, every sound plays through a temporary source");
        return;
    }
    const gp::AudioMixerPtr mixer = del->GetAudioMixer();
    if (mixer) {
        PopulateChannels(mixer);
    } else {
        Debugger::LogWarning(DebugSystems::AUDIO,
                             "the audio delegate has no mixer: no channels, every sound plays through a "
                             "temporary source");
    }
    LMCore::Umbrella::CoreAccess& core = LMCore::Umbrella::Instance().Core();
    // Read before UpdateChannels, which would otherwise apply the in-memory defaults. This also
    // happens without a mixer, so the switches still load and persist then.
    m_musicEnabled = core.GetBool(MUSIC_ENABLED_KEY, true);
    m_sfxEnabled = core.GetBool(SFX_ENABLED_KEY, true);
    UpdateChannels();
}

// Channels are appended in group order, which keeps m_channels[i] on group i; the CHANNEL_
// constants depend on that.
void AudioManager::PopulateChannels(const gp::AudioMixerPtr& mixer) {
    for (int i = 0; i < mixer->GroupCount(); ++i) {
        gp::AudioMixerGroupPtr group = mixer->Group(i);
        gp::GameObject* go = gp::GameObject::Create(ChannelName(group->Name(), i));
        gp::DontDestroyOnLoad(go);
        AudioChannel* channel = go->AddComponent<AudioChannel>();
        // The group pointer is moved away here, so its name has to be read before this.
        channel->Init(std::move(group));
        m_channels.emplace_back(channel);
    }
}

AudioManager::IDelegate* AudioManager::Delegate() const { return m_delegate.Get(); }

const AudioSoundList* AudioManager::GetAudioSoundList() const {
    const IDelegate* del = Delegate();
    return del ? del->GetAudioSoundList() : nullptr;
}

// Only the log line depends on a real change; setting the same value again still applies the
// snapshot and saves.
void AudioManager::SetMusicEnabled(bool enabled) {
    if (enabled != m_musicEnabled) gp::Log::Info(enabled ? "audio: music on" : "audio: music off");
    m_musicEnabled = enabled;
    UpdateChannels();
    PersistSwitches();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    if (enabled != m_sfxEnabled)
        gp::Log::Info(enabled ? "audio: sound effects on" : "audio: sound effects off");
    m_sfxEnabled = enabled;
    UpdateChannels();
    PersistSwitches();
}

// Asks whether a delegate was ever set, not whether it is still there: once the switches have been
// read, later changes may be stored even if the delegate has gone.
void AudioManager::PersistSwitches() {
    if (!m_delegate.WasSet()) return;  // the stored switches were never read
    LMCore::Umbrella::CoreAccess& core = LMCore::Umbrella::Instance().Core();
    core.SetBool(MUSIC_ENABLED_KEY, m_musicEnabled);
    core.SetBool(SFX_ENABLED_KEY, m_sfxEnabled);
    // A switch the player flipped must survive a crash right after.
    core.SaveBucketData();
}

// On a null snapshot the mixer stays where it was. The error is logged only if the delegate has a
// mixer, because Initialise has already warned about a missing one; name serves only that message.
void AudioManager::TransitionTo(const gp::AudioMixerSnapshotPtr& snapshot, const char* name) {
    if (!snapshot) {
        // One misauthored snapshot must not stop the start-up or a settings switch.
        if (Delegate() && Delegate()->GetAudioMixer()) {
            Debugger::LogError(DebugSystems::AUDIO, gp::Str("the audio delegate has no ", name, " snapshot"));
        }
        return;
    }
    snapshot->TransitionTo(0);
}

// Picks one snapshot from the two flags and touches no channel object. Music on with effects off,
// for example, selects the music snapshot.
void AudioManager::UpdateChannels() {
    const IDelegate* del = Delegate();
    if (!del) return;
    if (m_musicEnabled && m_sfxEnabled) {
        TransitionTo(del->GetAllSnapshot(), "all");
    } else if (m_musicEnabled) {
        TransitionTo(del->GetMusicSnapshot(), "music");
    } else if (m_sfxEnabled) {
        TransitionTo(del->GetSFXSnapshot(), "sound-effects");
    } else {
        TransitionTo(del->GetNoneSnapshot(), "none");
    }
}

// Leaves both flags alone, so the mute is never saved and UpdateChannels can work out the right
// snapshot afterwards.
void AudioManager::MuteForAds() {
    if (const IDelegate* del = Delegate()) TransitionTo(del->GetNoneSnapshot(), "none");
}

void AudioManager::HandleAdShown(std::string_view) { UpdateChannels(); }

void AudioManager::Play(const AudioClipReference& clipRef, int channel, std::uint64_t delay, bool force,
                        bool looping, std::function<void()> callback, float pitch) {
    if (IsValidChannel(channel)) {
        m_channels[static_cast<std::size_t>(channel)]->Play(clipRef, delay, force, looping,
                                                            std::move(callback), pitch);
    } else {
        // The temporary source gets only the clip and the clip's own volume; the other arguments
        // do not reach it.
        PlayClipAtPoint(clipRef, gp::Vec3(0, 0, 0));
    }
}

// The default channel, CHANNEL_ONESHOT, is -1 and so fails IsValidChannel: a call that names no
// channel takes the temporary source.
void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) {
    if (IsValidChannel(channel)) {
        m_channels[static_cast<std::size_t>(channel)]->PlayOneShot(clip, volume, pitch);
    } else {
        PlayClipAtPoint(clip, gp::Vec3(0, 0, 0));
    }
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, const gp::Vec3&) {
    if (!clip.audioClip) return;
    gp::AudioMixerGroupPtr group;
    // The effects group sits at index 2, so a mixer with fewer than three groups leaves group
    // null, as does a channel that has gone.
    if (IsValidChannel(CHANNEL_SFX)) {
        if (const AudioChannel* sfx = m_channels[CHANNEL_SFX].Get()) group = sfx->GetAudioMixerGroup();
    }
    gp::AudioSystem::PlayClipAtPoint(clip.audioClip, gp::Vec3(0, 0, 0), clip.volume, std::move(group));
}

// An invalid number is ignored here, whereas the calls below go through GetChannel and throw.
void AudioManager::Stop(int channel) {
    if (IsValidChannel(channel)) m_channels[static_cast<std::size_t>(channel)]->Stop();
}

void AudioManager::SetLooping(int channel, bool looping) { GetChannel(channel)->SetLooping(looping); }

AudioChannel* AudioManager::GetChannel(int channel) const { return gp::At(m_channels, channel).Checked(); }

gp::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    return GetChannel(channel)->GetAudioSource();
}

// Works on the source's volume directly and leaves the channel's own multiplier unchanged.
void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    AudioChannel* c = GetChannel(channel);
    if (time <= 0) {
        c->GetAudioSource()->SetVolume(volume);
        return;
    }
    if (LMCore::Utils::SequenceRunner* runner = LMCore::Utils::SequenceRunner::Instance()) {
        runner->Run(VolumeFade(c, volume, time));
    }
}

void AudioManager::PauseChannel(int channel, float time) { GetChannel(channel)->Pause(time); }

void AudioManager::UnpauseChannel(int channel, float time) { GetChannel(channel)->Unpause(time); }

}  // namespace LMAudio

#pragma once
// An audio manager for tests that records what the game asks it to play, with the game's own
// sound list, so a test can say which sound was played, how and on which channel.
#include <string>
#include <vector>

#include "audio/AudioSoundList.h"
#include "audio/IAudioManager.h"

namespace gp::test {

class RecordingAudioManager : public LMAudio::IAudioManager {
public:
    struct Call {
        std::string what;   // "Play", "PlayOneShot" or "Stop"
        std::string sound;  // the sound list's name of the clip played; empty for Stop or an unknown clip
        int channel = 0;
        bool looping = false;
    };

    RecordingAudioManager() : m_sounds(LMAudio::AudioSoundList::LoadAsset("audio/SoundList.json")) {}

    void Play(const LMAudio::AudioClipReference& clipRef, int channel, std::uint64_t, bool, bool looping,
              std::function<void()>, float) override {
        calls.push_back({"Play", NameOf(clipRef), channel, looping});
    }
    void PlayOneShot(const LMAudio::AudioClipReference& clip, int channel, float, float) override {
        calls.push_back({"PlayOneShot", NameOf(clip), channel, false});
    }
    void Stop(int channel) override { calls.push_back({"Stop", "", channel, false}); }
    const LMAudio::AudioSoundList* GetAudioSoundList() const override { return m_sounds.get(); }
    bool GetSFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    bool GetMusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}

    std::vector<Call> calls;

private:
    std::string NameOf(const LMAudio::AudioClipReference& clip) const {
        for (const char* name : {"GlitterPour", "LayerComplete", "ShakeTap", "LevelComplete", "AutoButton",
                                 "ButtonPositive", "ButtonNegative"}) {
            const LMAudio::AudioClipReference* listed = m_sounds ? m_sounds->Find(name) : nullptr;
            if (listed && listed->audioClip && listed->audioClip == clip.audioClip) return name;
        }
        return "";
    }

    std::shared_ptr<LMAudio::AudioSoundList> m_sounds;
};

}  // namespace gp::test

#pragma once
// Plays nothing but keeps time: voices advance by the real frame time times their pitch, wait out
// their delays, loop and end as they would on a device.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gp {

class SilentAudioBackend : public AudioBackend {
public:
    explicit SilentAudioBackend(int voiceCount);

    bool IsSilent() const override { return true; }
    std::string DeviceName() const override { return "silent"; }
    int VoiceCount() const override { return static_cast<int>(m_voices.size()); }

    void Start(int voice, const VoiceStart& start) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetGain(int, float) override {}
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    VoiceState State(int voice) const override;
    double Position(int voice) const override;
    void Update(float realDt) override;
    void ForgetClip(const AudioClip*) override {}
    void SetListener(const Vec3&, const Vec3&, const Vec3&) override {}

private:
    struct Voice {
        VoiceState state = VoiceState::STOPPED;
        VoiceState pausedFrom = VoiceState::PLAYING;
        double delayLeft = 0;  // seconds
        double frame = 0;      // position in sample frames
        double frames = 0;
        double rate = 1;
        float pitch = 1;
        bool loop = false;
    };
    std::vector<Voice> m_voices;
};

}  // namespace gp

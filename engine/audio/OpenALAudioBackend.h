#pragma once
// Voices on OpenAL Soft: one OpenAL source per voice, one buffer per clip (made on first play). A
// delayed start queues a buffer of silence ahead of the clip; the frame update takes it off again
// and only then turns looping on, so a looping clip repeats without the delay.
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

// OpenAL's own names for its handle types, so this header needs no OpenAL include.
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace gp {

class OpenALAudioBackend : public AudioBackend {
public:
    // The default output device. Null with `whyNot` filled in when there is none, or when OpenAL
    // Soft offers only its null output, which plays nothing.
    static std::unique_ptr<OpenALAudioBackend> OpenDevice(int voiceCount, std::string& whyNot);
    // A device that mixes only when asked (RenderLoopback): float stereo at `frequency`. Used to
    // record exactly what was played.
    static std::unique_ptr<OpenALAudioBackend> OpenLoopback(int frequency, int voiceCount,
                                                            std::string& whyNot);
    ~OpenALAudioBackend() override;

    bool IsSilent() const override { return false; }
    std::string DeviceName() const override { return m_deviceName; }
    int VoiceCount() const override { return static_cast<int>(m_voices.size()); }

    void Start(int voice, const VoiceStart& start) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    VoiceState State(int voice) const override;
    double Position(int voice) const override;
    void Update(float realDt) override;
    void ForgetClip(const AudioClip* clip) override;
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override;

    bool IsLoopback() const { return m_render != nullptr; }
    // Loopback only: mixes interleaved stereo frames into `out` (2 floats per frame).
    void RenderLoopback(std::span<float> out);

private:
    using RenderFn = void (*)(ALCdevice_struct*, void*, int);
    OpenALAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context, std::string name, int voiceCount,
                       RenderFn render);
    unsigned BufferFor(const AudioClip* clip);
    void DropSilence(std::size_t voice);

    struct Voice {
        unsigned source = 0;
        unsigned silence = 0;  // queued ahead of the clip while a delay runs
        long long silenceFrames = 0;
        bool loop = false;  // wanted; applied once the silence is off the queue
        double rate = 1;
    };
    ALCdevice_struct* m_device;
    ALCcontext_struct* m_context;
    std::string m_deviceName;
    RenderFn m_render;
    std::vector<Voice> m_voices;
    std::unordered_map<const AudioClip*, unsigned> m_buffers;
};

}  // namespace gp

/*
 * Plays each voice on an OpenAL source of its own, either on the default device or on a loopback
 * device that mixes into memory when asked. The two Open functions create the device and context,
 * and the object then owns both until its destructor. Clip samples are uploaded once and cached by
 * clip address. A delayed start queues a buffer of silence ahead of the clip; as long as that
 * buffer exists, State and Position allow for it and looping is held back, until Update takes it
 * off the queue.
 */
#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"

namespace gp {
namespace {

// OpenAL Soft's null output: opens fine, mixes, and plays nothing.
constexpr const char* NULL_OUTPUT_NAME = "No Output";

// By default OpenAL places only mono buffers in space, so a stereo clip on a spatial source is
// heard without a position.
ALenum FormatOf(const AudioClip& clip) {
    return clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The engine's axes are left-handed with +z forward; OpenAL's are right-handed with -z forward.
ALfloat FlipZ(float z) { return -z; }

// On failure the context is null and whyNot is set, but the device stays open: closing it is up to
// the caller.
bool MakeContext(ALCdevice* device, const ALCint* attributes, ALCcontext*& context, std::string& whyNot) {
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        whyNot = "OpenAL could not create a context on the device";
        if (context) alcDestroyContext(context);
        context = nullptr;
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenDevice(int voiceCount, std::string& whyNot) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        whyNot = "OpenAL could not open the default sound device";
        return nullptr;
    }
    const char* name = nullptr;
    // The plain device specifier may give just a general driver name, while this extension names
    // the actual output, which the check for the null output needs.
    if (alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT")) {
        name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    }
    if (!name) name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    std::string deviceName = name ? name : "";
    // Opening succeeded, yet nothing would be heard. Reporting failure makes the caller fall back
    // to the silent back end.
    if (deviceName == NULL_OUTPUT_NAME) {
        alcCloseDevice(device);
        whyNot = "OpenAL offers only its null output (\"No Output\")";
        return nullptr;
    }
    ALCcontext* context = nullptr;
    if (!MakeContext(device, nullptr, context, whyNot)) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALAudioBackend>(
        new OpenALAudioBackend(device, context, deviceName, voiceCount, nullptr));
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenLoopback(int frequency, int voiceCount,
                                                                     std::string& whyNot) {
    // Asked of the null device because this is a feature of the library, needed before any device
    // exists.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        whyNot = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device || !render) {
        whyNot = "OpenAL could not open a loopback device";
        return nullptr;
    }
    // Key and value pairs closed by 0. A loopback device has no format of its own, and stereo
    // float is what RenderLoopback's buffer expects.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    ALCcontext* context = nullptr;
    if (!MakeContext(device, attributes, context, whyNot)) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALAudioBackend>(
        new OpenALAudioBackend(device, context, "loopback", voiceCount, reinterpret_cast<RenderFn>(render)));
}

OpenALAudioBackend::OpenALAudioBackend(ALCdevice* device, ALCcontext* context, std::string name,
                                       int voiceCount, RenderFn render)
    : m_device(device), m_context(context), m_deviceName(std::move(name)), m_render(render) {
    // OpenAL holds an error until it is read, so an old one would look like a failure of the first
    // alGenSources.
    alGetError();
    for (int i = 0; i < voiceCount; ++i) {
        ALuint source = 0;
        // Sources are requested one by one so that a partial set is still usable: if 32 are wanted
        // and the 17th fails, i is 16 and 16 voices remain.
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning(Str("audio: the device gives only ", i, " of ", voiceCount, " voices"));
            break;
        }
        m_voices.push_back(Voice{source});
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

OpenALAudioBackend::~OpenALAudioBackend() {
    // Sources go before buffers, because OpenAL will not delete a buffer that is still attached.
    // The context is then released before it is destroyed, and the device closes last.
    for (std::size_t i = 0; i < m_voices.size(); ++i) {
        Stop(static_cast<int>(i));
        alDeleteSources(1, &m_voices[i].source);
    }
    for (auto& [clip, buffer] : m_buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

// The key is the clip's address, so ForgetClip must run before that memory is reused, or a new
// clip there would play the old samples. alBufferData copies the samples.
unsigned OpenALAudioBackend::BufferFor(const AudioClip* clip) {
    auto it = m_buffers.find(clip);
    if (it != m_buffers.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto samples = clip->Samples();
    alBufferData(buffer, FormatOf(*clip), samples.data(), static_cast<ALsizei>(samples.size_bytes()),
                 clip->Frequency());
    m_buffers.emplace(clip, buffer);
    return buffer;
}

// The silence must already be off the source, since a queued buffer cannot be deleted; Stop and
// Update both detach it first. A zero buffer name means the voice has no silence.
void OpenALAudioBackend::DropSilence(std::size_t voice) {
    Voice& v = m_voices[voice];
    if (v.silence) alDeleteBuffers(1, &v.silence);
    v.silence = 0;
    v.silenceFrames = 0;
}

void OpenALAudioBackend::Start(int voice, const VoiceStart& start) {
    Voice& v = m_voices[static_cast<std::size_t>(voice)];
    // A source accepts a new buffer or queue only once it is stopped and emptied, and a reused
    // voice may still hold its last sound.
    Stop(voice);
    const AudioClip& clip = *start.clip;
    v.rate = clip.Frequency();
    v.loop = start.loop;
    if (clip.Frames() == 0) return;  // OpenAL cannot hold an empty buffer; nothing to hear
    const ALuint buffer = BufferFor(&clip);
    // The silence plays at the voice's pitch; size it so that the wait itself does not change.
    const auto silenceFrames =
        static_cast<long long>(std::llround(static_cast<double>(start.delayFrames) * start.pitch));
    // With a delay of 44100 frames at pitch 2, 88200 silent frames are queued and play twice as
    // fast, so a 44100 Hz clip still waits one second.
    if (silenceFrames > 0) {
        // One zero per channel and frame, in the clip's own format and rate, because buffers in
        // one queue must match.
        std::vector<std::int16_t> zeros(static_cast<std::size_t>(silenceFrames) *
                                        static_cast<std::size_t>(clip.Channels()));
        alGenBuffers(1, &v.silence);
        alBufferData(v.silence, FormatOf(clip), zeros.data(),
                     static_cast<ALsizei>(zeros.size() * sizeof(std::int16_t)), clip.Frequency());
        v.silenceFrames = silenceFrames;
        const ALuint queue[2] = {v.silence, buffer};
        alSourceQueueBuffers(v.source, 2, queue);
        // Looping would repeat the whole queue, silence included, and a looping source reports no
        // processed buffers, which Update waits for.
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
    } else {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v.source, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    }
    alSourcef(v.source, AL_GAIN, start.gain);
    alSourcef(v.source, AL_PITCH, start.pitch);
    if (start.spatial) {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(v.source, AL_POSITION, start.position.x, start.position.y, FlipZ(start.position.z));
        // With the inverse clamped model, gain is full up to distance 1 and then 1/distance: a
        // quarter at 4, and no lower than 1/500 from 500 onwards.
        alSourcef(v.source, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(v.source, AL_MAX_DISTANCE, 500.0f);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // Pinned to the listener with no rolloff, so SetListener has no effect on it. The values
        // are written each time because the source may last have played a spatial sound.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSourcePlay(v.source);
}

void OpenALAudioBackend::Stop(int voice) {
    Voice& v = m_voices[static_cast<std::size_t>(voice)];
    // The buffer can be detached only from a stopped source, and the silence deleted only once
    // detached, so these three steps keep this order. Stopping an idle voice does no harm.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // detaches the clip and any queued silence
    DropSilence(static_cast<std::size_t>(voice));
}

void OpenALAudioBackend::Pause(int voice) {
    const ALuint source = m_voices[static_cast<std::size_t>(voice)].source;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(source);
}

void OpenALAudioBackend::Resume(int voice) {
    const ALuint source = m_voices[static_cast<std::size_t>(voice)].source;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // alSourcePlay restarts a source that is playing or has ended, so only a paused one may be
    // resumed.
    if (state == AL_PAUSED) alSourcePlay(source);
}

void OpenALAudioBackend::SetGain(int voice, float gain) {
    alSourcef(m_voices[static_cast<std::size_t>(voice)].source, AL_GAIN, gain);
}

void OpenALAudioBackend::SetPitch(int voice, float pitch) {
    alSourcef(m_voices[static_cast<std::size_t>(voice)].source, AL_PITCH, pitch);
}

void OpenALAudioBackend::SetLoop(int voice, bool loop) {
    Voice& v = m_voices[static_cast<std::size_t>(voice)];
    v.loop = loop;
    // While silence is queued the wish is only recorded in v.loop; Update applies it once the
    // silence is gone.
    if (!v.silence) alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

VoiceState OpenALAudioBackend::State(int voice) const {
    const Voice& v = m_voices[static_cast<std::size_t>(voice)];
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    switch (state) {
        case AL_PAUSED:
            return VoiceState::PAUSED;
        case AL_PLAYING: {
            if (!v.silence) return VoiceState::PLAYING;
            ALint offset = 0;
            alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
            // The offset counts from the start of the queue: with 88200 silent frames, 50000 is
            // still the delay and 90000 is in the clip. A voice paused during its delay reads
            // PAUSED.
            return offset < v.silenceFrames ? VoiceState::DELAYED : VoiceState::PLAYING;
        }
        default:
            return VoiceState::STOPPED;
    }
}

double OpenALAudioBackend::Position(int voice) const {
    const Voice& v = m_voices[static_cast<std::size_t>(voice)];
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0;
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    // With 88200 silent frames, offset 110250 at 44100 Hz gives 22050 / 44100 = 0.5 seconds.
    // During the delay the result is negative and reads as 0. Once Update removes the silence,
    // silenceFrames is 0 and the offset counts from the clip itself.
    const long long frame = offset - v.silenceFrames;
    return frame > 0 ? static_cast<double>(frame) / v.rate : 0.0;
}

// The frame time is unused because OpenAL keeps its own clock; the only work is removing silence
// that has played out.
void OpenALAudioBackend::Update(float) {
    for (std::size_t i = 0; i < m_voices.size(); ++i) {
        Voice& v = m_voices[i];
        if (!v.silence) continue;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // The silence is first in the queue, so one processed buffer means the delay is over.
        if (processed < 1) continue;
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        ALuint done = 0;
        // A processed buffer can be unqueued while the source plays on, so the clip is not
        // interrupted. It must leave the queue before DropSilence deletes it.
        alSourceUnqueueBuffers(v.source, 1, &done);
        DropSilence(i);
        if (v.loop) {
            alSourcei(v.source, AL_LOOPING, AL_TRUE);
            // A clip shorter than a frame may already have run out; start it over.
            if (state == AL_STOPPED) alSourcePlay(v.source);
        }
    }
}

void OpenALAudioBackend::ForgetClip(const AudioClip* clip) {
    auto it = m_buffers.find(clip);
    if (it == m_buffers.end()) return;
    // OpenAL refuses to delete a buffer in use, so voices playing this clip must be stopped
    // beforehand.
    alDeleteBuffers(1, &it->second);
    m_buffers.erase(it);
}

void OpenALAudioBackend::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    alListener3f(AL_POSITION, position.x, position.y, FlipZ(position.z));
    // Forward comes first, then up. Z is flipped just as for source positions, so left and right
    // stay correct: forward (0, 0, 1) becomes OpenAL's (0, 0, -1).
    const ALfloat orientation[6] = {forward.x, forward.y, FlipZ(forward.z), up.x, up.y, FlipZ(up.z)};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioBackend::RenderLoopback(std::span<float> out) {
    // Needs the loopback render function and room for one stereo frame. 1024 floats ask for 512
    // frames; an odd last float is left untouched.
    if (!m_render || out.size() < 2) return;
    m_render(m_device, out.data(), static_cast<int>(out.size() / 2));
}

}  // namespace gp

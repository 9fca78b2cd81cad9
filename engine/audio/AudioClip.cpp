/*
 * Builds clips from 16-bit samples, float samples or a WAV file. The float Create converts and
 * hands over to the 16-bit one, and so does Load, so one set of checks stands before the private
 * constructor. A bad shape throws from Create; Load turns that AudioError into a log line and
 * null.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioVoicePool.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"
#include "engine/scene/Assets.h"

namespace gp {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels), m_frequency(frequency) {}

AudioClip::~AudioClip() { AudioVoicePool::ForgetClip(this); }

AudioClipPtr AudioClip::Create(std::string name, std::vector<std::int16_t> samples, int channels,
                               int frequency) {
    if (channels != 1 && channels != 2) {
        throw AudioError(Str("clip '", name, "': ", channels, " channels; use 1 or 2"));
    }
    if (frequency <= 0) throw AudioError(Str("clip '", name, "': sample rate must be above 0"));
    // The channel count is 1 or 2 by now, so the remainder cannot divide by zero. Seven stereo
    // samples leave 1 and are refused; an empty vector passes as a clip of 0 frames.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw AudioError(
            Str("clip '", name, "': ", samples.size(), " samples are not a whole number of stereo frames"));
    }
    return AudioClipPtr(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClipPtr AudioClip::Create(std::string name, std::span<const float> samples, int channels,
                               int frequency) {
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
        // One scale for both signs: 1 gives 32767, -1 gives -32767 and 0.5 gives 16384. Without
        // the clamp a louder sample would not fit 16 bits.
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    return Create(std::move(name), std::move(pcm), channels, frequency);
}

AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
    try {
        WavData wav = WavFile::Read(path);
        return Create(path.stem().string(), std::move(wav.samples), wav.channels, wav.frequency);
    } catch (const AudioError& e) {
        Log::Error(Str("audio: cannot load clip ", e.what()));
        return nullptr;
    }
}

AudioClipPtr AudioClip::LoadAsset(const std::string& assetPath) { return Assets::Load<AudioClip>(assetPath); }

}  // namespace gp

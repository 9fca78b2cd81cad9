#pragma once
// Sound data in memory: interleaved signed 16-bit samples, mono or stereo, at the clip's own rate.
// Clips are shared and never change after creation; sources and playing voices hold them by shared
// pointer, so a clip stays alive while anything still plays it. The sound device's copy of the
// samples is made on first play and dropped with the clip.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gp {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
public:
    // Throws AudioError for a channel count other than 1 or 2, a rate of 0 or less, or a sample
    // count that is not a whole number of frames.
    static AudioClipPtr Create(std::string name, std::vector<std::int16_t> samples, int channels,
                               int frequency);
    // Floats from -1 to 1 (clamped).
    static AudioClipPtr Create(std::string name, std::span<const float> samples, int channels, int frequency);

    // A WAV file. On failure logs one error line naming the file and the reason and returns null.
    static AudioClipPtr Load(const std::filesystem::path& path);
    // A WAV file by its path under the assets folder ("audio/ButtonPositive.wav"), through the
    // engine's asset cache: every caller shares one clip.
    static AudioClipPtr LoadAsset(const std::string& assetPath);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int Frequency() const { return m_frequency; }
    // Sample frames (one sample per channel each).
    std::int64_t Frames() const { return static_cast<std::int64_t>(m_samples.size()) / m_channels; }
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(m_frequency); }
    std::span<const std::int16_t> Samples() const { return m_samples; }

private:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);

    std::string m_name;
    std::vector<std::int16_t> m_samples;
    int m_channels;
    int m_frequency;
};

}  // namespace gp

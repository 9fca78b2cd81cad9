// What comes out of the speakers: measured on OpenAL Soft's own mix, in memory (loopback) and
// through its wave-file output in a child process, plus start-up without any device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AudioTestHelpers.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/scene/Assets.h"

using namespace gp;

namespace {

constexpr int RATE = 44100;
constexpr double AUDIBLE_RMS = 0.02;  // about -34 dBFS
// Not zero, because this is about three steps of a 16-bit sample, which leaves room for rounding
// noise in the mix.
constexpr double SILENT_RMS = 1e-4;   // -80 dBFS

// Gives each test a newly started audio system that mixes into memory, and a mixer of its own.
// Nothing plays in the background: sound moves forward when a test calls Render, so results do not
// depend on how fast the machine is.
class LoopbackOutput : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSettings settings;
        settings.output = AudioOutput::LOOPBACK;
        settings.loopbackFrequency = RATE;
        AudioSystem::Start(settings);
        // A fatal failure here keeps the test body from running, while TearDown still stops the
        // system.
        ASSERT_FALSE(AudioSystem::IsSilent()) << "OpenAL Soft gave no loopback device";
        m_mixer = AudioMixer::Load(Assets::Resolve("audio/GameMixer.mixer.json"));  // fresh volumes
        ASSERT_NE(m_mixer, nullptr);
    }
    void TearDown() override { AudioSystem::Stop(); }

    // Interleaved stereo.
    std::vector<float> Render(float seconds) {
        // Two floats are needed for each frame, one per channel: 0.25 s is 11025 frames and 22050
        // floats.
        std::vector<float> out(static_cast<std::size_t>(seconds * RATE) * 2);
        AudioSystem::RenderLoopback(out);
        // Moves the engine's side on by the same time as the sound just mixed, so that fades and
        // finished sources keep step with it. It comes after the mixing, so a volume it changes is
        // heard in the next Render and not in this one.
        AudioSystem::Update(seconds);
        return out;
    }
    // Channel 0 is left and 1 is right. Stepping by two picks one of them out of the interleaved
    // data, and the sum is divided by the number of frames, so the buffer must not be empty.
    static double ChannelRms(const std::vector<float>& stereo, int channel) {
        double sum = 0;
        for (std::size_t i = channel; i < stereo.size(); i += 2) sum += double(stereo[i]) * stereo[i];
        return std::sqrt(sum / (stereo.size() / 2));
    }

    AudioMixerPtr m_mixer;
};

TEST_F(LoopbackOutput, SnapshotsSilenceTheirGroups) {
    const AudioClipPtr music = AudioClip::LoadAsset("audio/MusicMain.wav");
    const AudioClipPtr effect = AudioClip::LoadAsset("audio/ButtonPositive.wav");
    ASSERT_TRUE(music && effect);
    struct Case {
        const char* snapshot;
        bool musicHeard, effectHeard;
    };
    for (const Case& c : {Case{"All", true, true}, Case{"None", false, false}, Case{"Music", true, false},
                          Case{"SFX", false, true}}) {
        // A blend time of 0 puts the volumes in place before the first sample is mixed, so no fade
        // leaks into the silent cases.
        m_mixer->FindSnapshot(c.snapshot)->TransitionTo(0);
        for (const auto& [group, clip, heard] :
             {std::tuple{"Music", music, c.musicHeard}, std::tuple{"SFX", effect, c.effectHeard}}) {
            SCOPED_TRACE(std::string(c.snapshot) + " / " + group);
            // A new source for every combination lives only to the end of the loop body, so a
            // sound started in one case is not measured in the next.
            AudioSource source;
            source.SetClip(clip);
            source.SetOutputGroup(m_mixer->FindGroup(group));
            source.Play();
            const double rms = test::Rms(Render(0.25f));
            if (heard) {
                EXPECT_GT(rms, AUDIBLE_RMS);
            } else {
                EXPECT_LT(rms, SILENT_RMS);
            }
        }
    }
}

TEST_F(LoopbackOutput, GroupSourceAndOneShotVolumesMultiplyInTheMix) {
    const AudioClipPtr tone = test::ToneClip(0.5f);
    // Returns the loudness of one tone with the given volumes along its path. A one-shot scale of
    // 0 means the tone is played as the source's clip, and anything above 0 plays it as a one-shot
    // with that scale. The two renders take 0.32 s of a 0.5 s tone, so its end is never part of
    // the measurement.
    auto measure = [&](float master, float sfx, float volume, float oneShotScale) {
        m_mixer->FindGroup("Master")->SetVolume(master);
        m_mixer->FindGroup("SFX")->SetVolume(sfx);
        AudioSource source;
        source.SetOutputGroup(m_mixer->FindGroup("SFX"));
        source.SetVolume(volume);
        if (oneShotScale > 0) {
            source.PlayOneShot(tone, oneShotScale);
        } else {
            source.SetClip(tone);
            source.Play();
        }
        Render(0.02f);  // past the first mixing block
        return test::Rms(Render(0.3f));
    };
    // The level with everything at 1 is the reference. Dividing by it removes the tone's own
    // loudness and leaves the product of the volumes.
    const double full = measure(1, 1, 1, 0);
    ASSERT_GT(full, AUDIBLE_RMS);
    struct Case {
        float master, sfx, volume, oneShotScale;
        double expected;
    };
    // The expected values are plain products: 0.5 x 0.5 x 0.5 = 0.125 for the second case, and 0.5
    // x 0.5 = 0.25 for the one-shot at half volume and half scale. Where the scale is 0 it is not
    // a factor.
    for (const Case& c : {Case{0.5f, 1, 1, 0, 0.5}, Case{0.5f, 0.5f, 0.5f, 0, 0.125},
                          Case{1, 0.8f, 1, 0, 0.8}, Case{1, 1, 0.5f, 0.5f, 0.25}, Case{0.5f, 1, 1, 1, 0.5}}) {
        SCOPED_TRACE(testing::Message()
                     << c.master << " x " << c.sfx << " x " << c.volume << " x " << c.oneShotScale);
        EXPECT_NEAR(measure(c.master, c.sfx, c.volume, c.oneShotScale) / full, c.expected, 0.01);
    }
}

TEST_F(LoopbackOutput, SnapshotChangeReachesSoundsAlreadyPlaying) {
    AudioSource source;
    // The tone must outlast the whole test, which renders 0.79 s, or its end could be taken for
    // the snapshot's silence. The source is started once and not touched again, so changes in
    // level come through the mixer.
    source.SetClip(test::ToneClip(2.0f));
    source.SetOutputGroup(m_mixer->FindGroup("SFX"));
    source.Play();
    EXPECT_GT(test::Rms(Render(0.1f)), AUDIBLE_RMS);
    m_mixer->FindSnapshot("None")->TransitionTo(0);
    Render(0.02f);  // OpenAL ramps a gain change over a few samples
    EXPECT_LT(test::Rms(Render(0.1f)), SILENT_RMS);
    m_mixer->FindSnapshot("All")->TransitionTo(0.5f);  // faded in over real frames
    Render(0.25f);
    EXPECT_NEAR(test::Rms(Render(0.02f)) / test::Rms(Render(0.3f)), 0.5, 0.15);
}

TEST_F(LoopbackOutput, ClipAtPointIsPlacedInTheWorldAndMayUseAGroup) {
    const AudioClipPtr tone = test::ToneClip(0.5f);
    // Plays one sound alone and returns its measured part. The three renders add up to 0.62 s,
    // longer than the 0.5 s tone, so by the last one the temporary source has finished and must
    // have been removed without any call from here.
    auto play = [&](Vec3 position, AudioMixerGroupPtr group = nullptr) {
        AudioSystem::PlayClipAtPoint(tone, position, 1.0f, std::move(group));
        Render(0.02f);
        const auto out = Render(0.3f);
        Render(0.3f);  // to the end, so the next sound plays alone
        EXPECT_EQ(AudioSystem::TemporarySourceCount(), 0);
        return out;
    };
    // The test never places the listener, so these positions count from where it starts out. One
    // unit is the reference distance, which is why ten units should give a tenth of the level.
    const auto near = play({0, 0, 1});
    const auto far = play({0, 0, 10});
    const auto right = play({5, 0, 0});
    EXPECT_NEAR(test::Rms(far) / test::Rms(near), 0.1, 0.02);  // inverse distance from 1 unit
    EXPECT_GT(ChannelRms(right, 1), 2 * ChannelRms(right, 0)) << "+x is to the listener's right";
    EXPECT_NEAR(ChannelRms(near, 0), ChannelRms(near, 1), 1e-3) << "straight ahead is centred";

    // Past the mixer by default; routed through a group, the group's switch applies.
    m_mixer->FindSnapshot("None")->TransitionTo(0);
    // With every group that None names at 0, a sound played without a group must be as loud as
    // before, and the same sound sent through SFX must vanish.
    EXPECT_NEAR(test::Rms(play({0, 0, 1})), test::Rms(near), 1e-3);
    EXPECT_LT(test::Rms(play({0, 0, 1}, m_mixer->FindGroup("SFX"))), SILENT_RMS);
}

// OpenAL Soft's wave-file output, driven by a child process that starts the engine like the
// game does; the recording is read back with our own WAV reader.
TEST(WaveFileOutput, EffectIsHeardUnderAllAndSilentUnderNone) {
    const auto dir = std::filesystem::temp_directory_path() / ("gp_audio_wave_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* snapshot;
        bool heard;
    };
    for (const Case& c : {Case{"All", true}, Case{"None", false}}) {
        SCOPED_TRACE(c.snapshot);
        const auto wav = dir / (std::string(c.snapshot) + ".wav");
        const auto conf = dir / (std::string(c.snapshot) + ".conf");
        // The stream is a temporary that closes at the end of this statement, so the settings are
        // complete on disk before the child starts and reads them.
        std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                            << "[wave]\nfile = " << wav.string() << "\n";
        // The driver and settings file are chosen through the environment of the child, which
        // leaves the OpenAL of this test process as it was.
        const auto child = test::RunChild(GP_CHILD_audio_record_child, {"record", c.snapshot},
                                          {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf.string()}});
        ASSERT_EQ(child.exitCode, 0) << child.output;
        // Shows that the recording came from the wave writer and that the engine did not fall back
        // to its silent mode.
        EXPECT_NE(child.output.find("silent=0 device=Wave File Writer"), std::string::npos) << child.output;
        const WavData recording = WavFile::Read(wav);
        EXPECT_EQ(recording.channels, 2);
        EXPECT_EQ(recording.frequency, 44100);
        // The sample count covers both channels, so it is halved first: 44100 samples are 22050
        // frames, or half a second.
        const double seconds = double(recording.samples.size()) / 2 / recording.frequency;
        // This matters most for None, where a recording with next to nothing in it would otherwise
        // pass as proper silence.
        EXPECT_GT(seconds, 0.26) << "shorter than the clip: the device did not run";
        const double rms = test::Rms(recording.samples);
        std::printf("  wave output under %-4s: %.2f s, RMS %.5f\n", c.snapshot, seconds, rms);
        if (c.heard) {
            EXPECT_GT(rms, AUDIBLE_RMS);
        } else {
            EXPECT_LT(rms, SILENT_RMS);
        }
    }
    std::filesystem::remove_all(dir);
}

// No sound card, or only OpenAL Soft's null output: the module starts silent with one line and
// sources still keep time.
TEST(NoSoundDevice, StartsSilentWithOneLineAndSourcesKeepTime) {
    // One driver exists but plays nothing, the other name matches no driver at all. Both have to
    // lead to the same silent start and a normal exit.
    for (const char* drivers : {"null", "no-such-driver"}) {
        SCOPED_TRACE(drivers);
        const auto child =
            test::RunChild(GP_CHILD_audio_record_child, {"nodevice"}, {{"ALSOFT_DRIVERS", drivers}});
        ASSERT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("started=1 silent=1 device=silent audio_lines=1"), std::string::npos)
            << child.output;
        // The time reported by the child has to reach 0.10 with no device to drive it, so playback
        // position cannot depend on OpenAL here.
        EXPECT_NE(child.output.find("states=110 time=0.10"), std::string::npos) << child.output;
    }
}

}  // namespace

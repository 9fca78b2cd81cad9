// What the game's audio manager actually plays, recorded by OpenAL Soft's wave-file output in a
// child process that runs the first scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/WavFile.h"
#include "tests/engine/audio/AudioTestHelpers.h"

namespace {

// Each case gets a child process of its own, because OpenAL Soft takes its driver and
// configuration from the environment when it starts.
TEST(AudioManagerRecording, AnEffectIsHeardWithTheSwitchesOnAndSilentWithThemOff) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("gp_audio_manager_wave_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* switches;  // both music and effects
        bool heard;
    };
    for (const Case& c : {Case{"on", true}, Case{"off", false}}) {
        SCOPED_TRACE(c.switches);
        const auto wav = dir / (std::string(c.switches) + ".wav");
        const auto conf = dir / (std::string(c.switches) + ".conf");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the child reads it.
        std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                            << "[wave]\nfile = " << wav.string() << "\n";
        const auto child = gp::test::RunChild(GP_CHILD_audio_manager_record_child, {c.switches},
                                              {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf.string()}});
        ASSERT_EQ(child.exitCode, 0) << child.output;
        ASSERT_NE(child.output.find("device=Wave File Writer"), std::string::npos) << child.output;
        const gp::WavData recording = gp::WavFile::Read(wav);
        // The samples of both channels are interleaved, hence the 2: 22932 samples at 44100 Hz are
        // 0.26 s.
        const double seconds = double(recording.samples.size()) / 2 / recording.frequency;
        // Checked in both cases, since an empty recording would otherwise pass as silence.
        EXPECT_GT(seconds, 0.26) << "shorter than the clip: the device did not run";
        const double rms = gp::test::Rms(recording.samples);
        if (c.heard) {
            EXPECT_GT(rms, 0.02);
        } else {
            EXPECT_LT(rms, 1e-4);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

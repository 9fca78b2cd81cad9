// The source state machine, run on both back ends: the silent one that runs when there is no
// device, and OpenAL Soft mixing into memory. Game logic must see the same states and times on
// both.
#include <gtest/gtest.h>

#include "AudioTestHelpers.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"

using namespace gp;

namespace gp {
// GoogleTest looks for PrintTo by argument-dependent lookup in the namespace of the parameter's
// type, which is why this sits in gp and not in the unnamed namespace below. Failure messages then
// name the back end in words.
void PrintTo(AudioOutput output, std::ostream* os) {
    *os << (output == AudioOutput::SILENT ? "silent" : "OpenAL loopback");
}
}  // namespace gp

namespace {

constexpr int LOOPBACK_RATE = 44100;
constexpr float STEP = 1.0f / 60.0f;
constexpr float TIME_TOLERANCE = 0.02f;  // OpenAL reports positions per mixing block

// Every test runs once per back end on a freshly started audio system. The sources are locals of
// the test bodies, so they are destroyed before TearDown stops the system; m_clip belongs to the
// fixture and outlives the stop.
class AudioSourceTest : public ::testing::TestWithParam<AudioOutput> {
protected:
    void SetUp() override { StartAudio(AudioVoicePool::DEFAULT_VOICES); }
    void TearDown() override { AudioSystem::Stop(); }

    // Also called from inside a test to change the number of voices, so Start runs again there
    // with no Stop in between. ASSERT_EQ returns only from this function: a failure in SetUp keeps
    // the test body from running, but after a failure in a direct call the test goes on.
    void StartAudio(int voices) {
        AudioSettings settings;
        settings.output = GetParam();
        settings.voices = voices;
        settings.loopbackFrequency = LOOPBACK_RATE;
        AudioSystem::Start(settings);
        ASSERT_EQ(AudioSystem::IsSilent(), GetParam() == AudioOutput::SILENT) << "no loopback device";
    }

    // Lets `seconds` of real time pass, frame by frame, as the game loop would.
    void Advance(float seconds) {
        // The small slack keeps the rounding error of the summed steps from adding one more,
        // almost empty frame: 0.1 s is 6 steps, not 7. The last step is shortened when `seconds`
        // is not a multiple of STEP.
        for (float t = 0; t < seconds - 1e-6f; t += STEP) {
            const float dt = std::min(STEP, seconds - t);
            if (GetParam() == AudioOutput::LOOPBACK) {
                // A full step is 44100 / 60 = 735 frames of two channels, 1470 floats. Mixing is
                // what moves time on for the loopback device, so it comes before Update, which
                // then runs with the device already `dt` further on.
                std::vector<float> out(static_cast<std::size_t>(std::lround(dt * LOOPBACK_RATE)) * 2);
                AudioSystem::RenderLoopback(out);
            }
            AudioSystem::Update(dt);
        }
    }

    AudioClipPtr m_clip = test::ToneClip(0.5f);  // 0.5 s
};

TEST_P(AudioSourceTest, PlaysToTheEndThenStops) {
    AudioSource source;
    EXPECT_FALSE(source.IsPlaying());
    source.Play();  // no clip: nothing
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(m_clip);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.25f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25f, TIME_TOLERANCE);
    // 0.55 s in all, past the end of the 0.5 s clip. A source that ends by itself reads exactly 0,
    // like a stopped one, and not the length of the clip.
    Advance(0.3f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
    EXPECT_FALSE(source.IsBusy());
}

TEST_P(AudioSourceTest, LoopRepeatsUntilSwitchedOff) {
    AudioSource source;
    source.SetClip(m_clip);
    source.SetLoop(true);
    source.Play();
    // Two whole passes of 0.5 s and 0.15 s of the third. The next steps reach 0.45 s of that pass,
    // still playing, and then 0.55 s, where it must have ended.
    Advance(1.15f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.15f, TIME_TOLERANCE);
    source.SetLoop(false);  // finishes the pass it is in
    Advance(0.3f);
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource source;
    source.SetClip(m_clip);
    source.Play();
    Advance(0.2f);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    EXPECT_TRUE(source.IsBusy());
    // Longer than the clip, so a source whose time ran on during the pause would have ended by
    // now. After UnPause another 0.2 s + 0.15 s make 0.55 s played, which is past the end.
    Advance(1.0f);
    EXPECT_NEAR(source.Time(), 0.2f, TIME_TOLERANCE);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.2f);
    EXPECT_NEAR(source.Time(), 0.4f, TIME_TOLERANCE);
    Advance(0.15f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceTest, StopAndPlayStartOver) {
    AudioSource source;
    source.SetClip(m_clip);
    source.Play();
    Advance(0.3f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
    source.Play();
    Advance(0.1f);
    EXPECT_NEAR(source.Time(), 0.1f, TIME_TOLERANCE);
    // No time passes before the check, so the position must fall back from 0.1 s to the start
    // within the call itself.
    source.Play();  // while playing: from the start again
    EXPECT_NEAR(source.Time(), 0.0f, TIME_TOLERANCE);
    source.SetClip(test::ToneClip(0.2f));  // another clip stops the old one
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceTest, DelayedPlayWaitsThenPlaysAndLoopsWithoutTheDelay) {
    AudioSource source;
    source.SetClip(m_clip);
    source.SetLoop(true);
    // The delay counts sample frames at the clip's own rate: 22050 * 3 / 10 = 6615. Multiplying
    // first matters, as 3 / 10 in whole numbers is 0. The source counts as playing while it waits,
    // with its time held at 0.
    source.PlayDelayed(m_clip->Frequency() * 3 / 10);  // 0.3 s
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.2f);
    EXPECT_EQ(source.Time(), 0);
    source.Pause();  // the wait pauses too
    Advance(0.5f);
    source.UnPause();
    // The wait has now had 0.2 s + 0.2 s outside the pause: 0.3 s of delay and 0.1 s of the clip.
    Advance(0.2f);
    EXPECT_NEAR(source.Time(), 0.1f, TIME_TOLERANCE);
    Advance(0.5f);  // 0.3 s delay + 0.6 s played: second pass, no second delay
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.1f, TIME_TOLERANCE);
}

TEST_P(AudioSourceTest, DelayedPlayWithoutLoopEndsAfterDelayAndClip) {
    AudioSource source;
    source.SetClip(m_clip);
    source.SetPitch(2);                           // the wait is real time; only the clip plays faster
    source.PlayDelayed(m_clip->Frequency() / 5);  // 0.2 s
    Advance(0.4f);
    EXPECT_TRUE(source.IsPlaying());
    // 0.2 s of wait, then 0.2 s at double speed gives 0.4 s of clip time. The tolerance doubles
    // because an error in real time counts twice at pitch 2. The clip ends after 0.2 s + 0.25 s =
    // 0.45 s.
    EXPECT_NEAR(source.Time(), 0.4f, 2 * TIME_TOLERANCE);
    Advance(0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceTest, OneShotsOverlapAndDoNotCountAsPlaying) {
    AudioSource source;
    source.PlayOneShot(m_clip);
    Advance(0.1f);
    source.PlayOneShot(m_clip, 0.5f);
    EXPECT_EQ(source.ActiveOneShots(), 2);
    EXPECT_FALSE(source.IsPlaying());
    // The first shot is now 0.55 s old and over, the second 0.45 s old and still sounding; 0.1 s
    // later that one is over too.
    Advance(0.45f);
    EXPECT_EQ(source.ActiveOneShots(), 1);
    Advance(0.1f);
    EXPECT_EQ(source.ActiveOneShots(), 0);

    source.SetClip(test::ToneClip(2.0f));
    source.Play();
    source.PlayOneShot(m_clip);
    source.PlayOneShot(nullptr);  // nothing
    EXPECT_EQ(source.ActiveOneShots(), 1);
    source.Stop();  // stops both
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.ActiveOneShots(), 0);
}

TEST_P(AudioSourceTest, PitchChangesSpeedAtOnce) {
    AudioSource source;
    source.SetClip(m_clip);
    source.SetPitch(2);
    source.Play();
    Advance(0.2f);
    EXPECT_NEAR(source.Time(), 0.4f, 2 * TIME_TOLERANCE);
    // Clip time goes on from 0.4 s at half speed: 0.1 s adds 0.05 s, and the last 0.15 s adds
    // 0.075 s, which makes 0.525 s and passes the end.
    source.SetPitch(0.5f);
    Advance(0.1f);
    EXPECT_NEAR(source.Time(), 0.45f, 2 * TIME_TOLERANCE);
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.15f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceTest, ClipAtPointFreesItsSourceWhenDone) {
    AudioSystem::PlayClipAtPoint(m_clip, Vec3(1, 0, 2), 0.7f);
    AudioSystem::PlayClipAtPoint(nullptr, Vec3(0, 0, 0));
    EXPECT_EQ(AudioSystem::TemporarySourceCount(), 1);
    Advance(0.4f);
    EXPECT_EQ(AudioSystem::TemporarySourceCount(), 1);
    Advance(0.2f);
    EXPECT_EQ(AudioSystem::TemporarySourceCount(), 0);
}

TEST_P(AudioSourceTest, BusyVoicesCutOffTheOldestOneShotButNeverALoop) {
    StartAudio(3);
    AudioSource music, effects, more;
    music.SetClip(test::ToneClip(1.0f));
    music.SetLoop(true);
    music.Play();
    const int warnings = Log::Count(LogLevel::WARNING);
    // The four shots start within 0.15 s and the clip lasts 0.5 s, so none has ended by itself
    // when they are counted; the two that are gone were cut off for newer ones.
    for (int i = 0; i < 4; ++i) {
        effects.PlayOneShot(m_clip);
        Advance(0.05f);
    }
    EXPECT_EQ(effects.ActiveOneShots(), 2);  // three voices, one held by the loop
    EXPECT_TRUE(music.IsPlaying());
    more.SetClip(m_clip);
    more.SetLoop(true);
    more.Play();  // takes the oldest one-shot
    EXPECT_EQ(effects.ActiveOneShots(), 1);
    effects.SetClip(m_clip);
    effects.SetLoop(true);
    effects.Play();  // takes the last one-shot
    EXPECT_EQ(effects.ActiveOneShots(), 0);
    AudioSource late;
    late.PlayOneShot(m_clip);  // only loops left: dropped
    EXPECT_EQ(late.ActiveOneShots(), 0);
    EXPECT_TRUE(music.IsPlaying() && more.IsPlaying() && effects.IsPlaying());
    EXPECT_EQ(Log::Count(LogLevel::WARNING), warnings + 2);  // one per kind, not per sound
    Advance(0.1f);
    late.PlayOneShot(m_clip);
    EXPECT_EQ(Log::Count(LogLevel::WARNING), warnings + 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest,
                         ::testing::Values(AudioOutput::SILENT, AudioOutput::LOOPBACK), [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the text of PrintTo, which has a space, cannot be used
                             // here.
                             return info.param == AudioOutput::SILENT ? "Silent" : "OpenAL";
                         });

}  // namespace

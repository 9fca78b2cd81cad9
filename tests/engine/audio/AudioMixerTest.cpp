/*
 * Checks the mixer's group tree, its snapshots, its timed blends and the errors for bad assets, by
 * reading volumes back and not by listening to sound. A test loads a private copy of the game's
 * mixer or parses a small one from text, changes it through a snapshot or a group's volume, and
 * then reads either the group's own volume or the product down the tree. A blend moves when time
 * is passed to the mixer, directly or through the late-update stage while the audio system is
 * running. The test that takes the second path works on the global clock and audio system, so it
 * has to put both back before it ends.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/Assets.h"

using namespace gp;

namespace {

// A fresh copy: the cached one keeps whatever volumes the last test left.
AudioMixerPtr GameMixer() {
    AudioMixerPtr mixer = AudioMixer::Load(Assets::Resolve("audio/GameMixer.mixer.json"));
    // Throwing makes a missing asset fail the test with a clear reason, where returning null would
    // crash at the first use of the mixer.
    if (!mixer) throw std::runtime_error("the game mixer asset did not load");
    return mixer;
}

// The group must exist, because the result of the lookup is used without a check.
float Effective(const AudioMixerPtr& mixer, const char* group) {
    return mixer->FindGroup(group)->EffectiveVolume();
}

}  // namespace

TEST(AudioMixer, GameMixerListsMasterMusicSfxInOrder) {
    const AudioMixerPtr mixer = GameMixer();
    EXPECT_EQ(mixer->Name(), "GameMixer");
    // Fatal, so that the loop below does not ask for groups that are not there.
    ASSERT_EQ(mixer->GroupCount(), 3);
    const char* names[] = {"Master", "Music", "SFX"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mixer->Group(i)->Name(), names[i]);
        EXPECT_EQ(mixer->Group(i)->Index(), i);
    }
    EXPECT_EQ(mixer->Group(0)->Parent(), nullptr);
    // Parents come back as plain pointers while groups are held by shared ones, hence the get().
    // Comparing addresses shows that the parent is the very group in the list and not a copy with
    // the same name.
    EXPECT_EQ(mixer->Group(1)->Parent(), mixer->Group(0).get());
    EXPECT_EQ(mixer->Group(2)->Parent(), mixer->Group(0).get());
    EXPECT_THROW(mixer->Group(3), IndexError);
    EXPECT_EQ(mixer->CurrentSnapshot()->Name(), "All");
    // Through the asset cache every caller gets the same mixer.
    const AudioMixerPtr shared = AudioMixer::LoadAsset("audio/GameMixer.mixer.json");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(AudioMixer::LoadAsset("audio/GameMixer.mixer.json"), shared);
}

TEST(AudioMixer, GameSnapshotsSwitchMusicAndEffects) {
    const AudioMixerPtr mixer = GameMixer();
    struct Case {
        const char* snapshot;
        float music, sfx;
    };
    // Master stays at 1 in all four snapshots, so the effective volume of Music and SFX equals
    // their own. The values are whole numbers applied without a blend, which is why exact
    // comparison works.
    for (const Case& c : {Case{"All", 1, 1}, Case{"None", 0, 0}, Case{"Music", 1, 0}, Case{"SFX", 0, 1}}) {
        SCOPED_TRACE(c.snapshot);
        const AudioMixerSnapshotPtr snapshot = mixer->FindSnapshot(c.snapshot);
        ASSERT_NE(snapshot, nullptr);
        snapshot->TransitionTo(0);  // at once, no frame needed
        EXPECT_FALSE(mixer->IsTransitioning());
        EXPECT_EQ(Effective(mixer, "Master"), 1);
        EXPECT_EQ(Effective(mixer, "Music"), c.music);
        EXPECT_EQ(Effective(mixer, "SFX"), c.sfx);
    }
    EXPECT_EQ(mixer->FindSnapshot("Nope"), nullptr);
}

TEST(AudioMixer, VolumesMultiplyDownTheTree) {
    const AudioMixerPtr mixer = AudioMixer::Parse(R"({"groups": [
        {"name": "Master", "volume": 0.5},
        {"name": "SFX", "parent": "Master", "volume": 0.5},
        {"name": "UI", "parent": "SFX", "volume": 0.8},
        {"name": "Music", "parent": "Master"}]})",
                                                  "tree");
    // A group's effective volume is its own times that of every group above it. For UI that is 0.8
    // x 0.5 x 0.5 = 0.2. Music gives no volume and counts as 1, so it ends at Master's 0.5.
    EXPECT_FLOAT_EQ(Effective(mixer, "Master"), 0.5f);
    EXPECT_FLOAT_EQ(Effective(mixer, "SFX"), 0.25f);
    EXPECT_FLOAT_EQ(Effective(mixer, "UI"), 0.2f);
    EXPECT_FLOAT_EQ(Effective(mixer, "Music"), 0.5f);
    mixer->FindGroup("Master")->SetVolume(0);
    EXPECT_EQ(Effective(mixer, "UI"), 0);
    // Out-of-range values set from code are clamped, while the same mistake in an asset is an
    // error. Here 7 becomes 1, and UI rises to 1 x 0.5 x 0.8 = 0.4.
    mixer->FindGroup("Master")->SetVolume(7);  // clamped
    EXPECT_FLOAT_EQ(Effective(mixer, "UI"), 0.4f);
}

TEST(AudioMixer, TransitionsBlendOverTimeAndLandOnTheTarget) {
    const AudioMixerPtr mixer = GameMixer();
    const auto music = mixer->FindGroup("Music");
    mixer->FindSnapshot("None")->TransitionTo(1.0f);
    EXPECT_TRUE(mixer->IsTransitioning());
    EXPECT_EQ(music->Volume(), 1);  // nothing moves before time passes
    // The blend is linear: a quarter of the way from 1 to 0 is 0.75, and half way is 0.5.
    mixer->Update(0.25f);
    EXPECT_NEAR(music->Volume(), 0.75f, 1e-5);
    mixer->Update(0.25f);
    EXPECT_NEAR(music->Volume(), 0.5f, 1e-5);

    // A new transition starts from where the last one got to.
    mixer->FindSnapshot("Music")->TransitionTo(0.5f);
    // Both groups stood at 0.5 when the first blend was cut short. Half way through the new half
    // second, Music has gone from 0.5 towards 1 and reached 0.75, and SFX from 0.5 towards 0 and
    // reached 0.25. Starting again from the old snapshot's values would give other numbers.
    mixer->Update(0.25f);
    EXPECT_NEAR(music->Volume(), 0.75f, 1e-5);
    EXPECT_NEAR(mixer->FindGroup("SFX")->Volume(), 0.25f, 1e-5);
    mixer->Update(10.0f);  // overshooting lands exactly
    EXPECT_FALSE(mixer->IsTransitioning());
    EXPECT_EQ(music->Volume(), 1);
    EXPECT_EQ(mixer->FindGroup("SFX")->Volume(), 0);
    EXPECT_EQ(mixer->CurrentSnapshot()->Name(), "Music");
}

TEST(AudioMixer, SnapshotLeavesGroupsItDoesNotName) {
    const AudioMixerPtr mixer =
        AudioMixer::Parse(R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
        "snapshots": [{"name": "Quiet", "volumes": {"Music": 0.2}}]})",
                          "partial");
    // Master is moved off its default first. Otherwise a snapshot that reset unnamed groups to 1
    // would look the same as one that left them alone.
    mixer->FindGroup("Master")->SetVolume(0.6f);
    mixer->FindSnapshot("Quiet")->TransitionTo(0);
    EXPECT_FLOAT_EQ(mixer->FindGroup("Master")->Volume(), 0.6f);
    EXPECT_FLOAT_EQ(mixer->FindGroup("Music")->Volume(), 0.2f);
}

TEST(AudioMixer, FrameHookFadesInRealTimeWhileGameTimeIsStopped) {
    AudioSettings settings;
    // Silent output lets the test run on machines without a sound device.
    settings.output = AudioOutput::SILENT;
    AudioSystem::Start(settings);
    Time::Reset();
    Time::SetTimeScale(0);  // a paused game
    const AudioMixerPtr mixer = GameMixer();
    mixer->FindSnapshot("SFX")->TransitionTo(1.0f);
    // The blend takes one second, so 0.4 s of real time brings Music from 1 down to 0.6. Measured
    // in game time, which the zero scale holds still, it would remain at 1.
    Time::BeginFrame(0.4);
    // The mixer is never handed to the audio system by this test, so the hook has to reach it
    // without being told about it.
    FrameStages::Run(FrameStage::LATE_UPDATE);
    EXPECT_NEAR(mixer->FindGroup("Music")->Volume(), 0.6f, 1e-5);
    // Were the hook still in place after this, the second frame would take Music on to 0.2.
    AudioSystem::Stop();
    Time::BeginFrame(0.4);
    FrameStages::Run(FrameStage::LATE_UPDATE);  // the hook is gone with the module
    EXPECT_NEAR(mixer->FindGroup("Music")->Volume(), 0.6f, 1e-5);
    // The clock is global, so the stopped time scale must not be left for the tests that follow.
    Time::Reset();
}

TEST(AudioMixer, MalformedAssetsAreRejectedWithTheReason) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each text is paired with a piece of the message it must produce. A case should break just
    // one rule, or a different check may answer first: the second A names a parent so that the
    // repeated name is its fault, not a missing parent. Since a parent has to be listed earlier,
    // the tree cannot contain a cycle.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"groups": []})", "non-empty \"groups\""},
        {R"({"groups": [{"volume": 1}]})", "group 0 needs a \"name\""},
        {R"({"groups": [{"name": "A", "parent": "B"}]})", "parent 'B' is not listed before it"},
        {R"({"groups": [{"name": "A"}, {"name": "B"}]})", "group 'B' needs a parent"},
        {R"({"groups": [{"name": "A"}, {"name": "A", "parent": "A"}]})", "listed twice"},
        {R"({"groups": [{"name": "A", "volume": -0.5}]})", "volumes run from 0 to 1"},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})", "must be a number"},
        {R"({"groups": [{"name": "A"}], "snapshots": [{"name": "S", "volumes": {"B": 1}}]})",
         "names no group 'B'"},
        {R"({"groups": [{"name": "A"}], "snapshots": [{"name": "S"}, {"name": "S"}]})",
         "snapshot 'S' is listed twice"},
        {R"({"groups": [{"name": "A"}], "startSnapshot": "S"})", "names no snapshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AudioMixer::Parse(c.json, "Bad");
            // Reached only when the parser accepts the text. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // The name given to the parser has to appear in the message, so that a log line tells
            // which asset is bad.
            EXPECT_NE(std::string(e.what()).find("mixer 'Bad'"), std::string::npos) << e.what();
        }
    }
    // The count runs on across tests, so the difference is checked and not the total. A missing
    // file must give null and exactly one logged error, not an exception.
    const int errors = Log::Count(LogLevel::ERROR);
    EXPECT_EQ(AudioMixer::LoadAsset("audio/NoSuch.mixer.json"), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::ERROR), errors + 1);
}

// The audio manager on a started engine with the game's own mixer and sound list: channels from
// the mixer's groups, the switches and their snapshots, plays and callbacks, fades, the fallback
// to a temporary source and the click sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioAutoButton.h"
#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "core/SaveData/SaveDataManager.h"
#include "core/Umbrella.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/persistence/ProjectSaveDataInterface.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"
#include "tests/engine/audio/AudioTestHelpers.h"
#include "tests/engine/ui/UITestSupport.h"

using LMAudio::AudioChannel;
using LMAudio::AudioManager;
using LMAudio::AudioSoundList;
using LMCore::Umbrella;

namespace {

// The two limits lie a factor of 200 apart, so a faint remainder of sound passes neither as
// audible nor as silent.
constexpr double AUDIBLE_RMS = 0.02;
constexpr double SILENT_RMS = 1e-4;

// The game's mixer, freshly loaded so that every test starts from its authored volumes.
class GameDelegate : public AudioManager::IDelegate {
public:
    // Each delegate loads a mixer of its own, which lets a test compare two runs of the manager
    // without one seeing the snapshot the other picked.
    GameDelegate()
        : mixer(gp::AudioMixer::Load(gp::Assets::Resolve("audio/GameMixer.mixer.json"))),
          sounds(AudioSoundList::LoadAsset("audio/SoundList.json")) {}
    gp::AudioMixerPtr GetAudioMixer() const override { return mixer; }
    gp::AudioMixerSnapshotPtr GetAllSnapshot() const override { return mixer->FindSnapshot("All"); }
    gp::AudioMixerSnapshotPtr GetNoneSnapshot() const override { return mixer->FindSnapshot("None"); }
    gp::AudioMixerSnapshotPtr GetMusicSnapshot() const override { return mixer->FindSnapshot("Music"); }
    gp::AudioMixerSnapshotPtr GetSFXSnapshot() const override { return mixer->FindSnapshot("SFX"); }
    const AudioSoundList* GetAudioSoundList() const override { return sounds.get(); }

    // The mixer has no current snapshot until one is chosen; the placeholder text avoids a null
    // dereference and reads well in a failed comparison.
    std::string CurrentSnapshot() const {
        return mixer->CurrentSnapshot() ? mixer->CurrentSnapshot()->Name() : "none yet";
    }

    gp::AudioMixerPtr mixer;
    std::shared_ptr<AudioSoundList> sounds;
};

// Starts the engine with a delegate and a save store, but leaves the manager uninitialised. A test
// calls Manager() when it wants the shared one, or builds its own AudioManager to control the
// delegate and the moment of the start.
class AudioManagerTest : public gp::ui::test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The root has to be set before the delegate is made, as its constructor resolves asset
        // paths.
        gp::Assets::SetRoot(gp::Paths::FindAssetsDirectory());
        m_delegate = std::make_unique<GameDelegate>();
        OpenStore();
    }
    void TearDown() override {
        // The facade outlives the test and holds plain pointers to this fixture's store and
        // manager, so it must let go of them before they are destroyed.
        Umbrella::Instance().Reset();
        UITest::TearDown();
    }

    // A save store on the engine's preference file, published as the facade's core access.
    void OpenStore() {
        m_store = std::make_unique<LMCore::SaveData::SaveDataManager>();
        m_store->Initialise(&m_project);
        // Published again on each call: assigning m_store destroyed the previous store, and the
        // facade would still point to it.
        Umbrella::Instance().InitialiseCoreUmbrella(m_store.get(), nullptr, nullptr, nullptr, nullptr,
                                                    nullptr);
    }

    // A manager on the game's mixer, published as the facade's audio access.
    AudioManager& Manager() {
        // The manager gets a plain pointer to the delegate, which the fixture goes on owning.
        m_manager.Initialise(m_delegate.get());
        Umbrella::Instance().InitialiseAudioUmbrella(&m_manager);
        return m_manager;
    }
    const AudioSoundList& Sounds() const { return *m_delegate->sounds; }
    // Needs Manager() to have run, because the channels do not exist before that.
    gp::AudioSource& SfxSource() { return *m_manager.GetAudioSourceForChannel(AudioManager::CHANNEL_SFX); }

    void Seconds(double seconds, double dt = 1.0 / 60.0) {
        // Rounded up to whole frames, so at least the requested time passes: 0.26 s at 60 frames a
        // second is 15.6, which runs 16 frames.
        Frame(static_cast<int>(std::ceil(seconds / dt)), dt);
    }

    // The order matters on destruction, which runs from the bottom up: the manager goes before the
    // delegate it points to, and the store before the project interface it was initialised with.
    ProjectSaveDataInterface m_project;
    std::unique_ptr<LMCore::SaveData::SaveDataManager> m_store;
    std::unique_ptr<GameDelegate> m_delegate;
    AudioManager m_manager;
};

// A channel's index is its group's position in the mixer, and the name of its object carries both.
// The other tests address channels by index, so a changed group order would send their sounds
// elsewhere.
TEST_F(AudioManagerTest, ChannelsAreMadeFromTheMixersGroupsInOrder) {
    AudioManager& manager = Manager();
    ASSERT_EQ(manager.GetChannelCount(), 3);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Master Channel (0)", "Master"}, {"Music Channel (1)", "Music"}, {"SFX Channel (2)", "SFX"}};
    for (int i = 0; i < 3; ++i) {
        AudioChannel* channel = manager.GetChannel(i);
        EXPECT_EQ(channel->GetGameObject()->GetName(), expected[i].first);
        EXPECT_EQ(channel->GetAudioMixerGroup()->Name(), expected[i].second);
        EXPECT_EQ(channel->GetAudioSource()->OutputGroup(), channel->GetAudioMixerGroup());
        EXPECT_EQ(channel->GetGameObject()->GetScene(), gp::SceneRuntime::PersistentScene())
            << "survives scene loads";
    }
    // With three channels, 3 is the first index out of range; it throws instead of returning null.
    EXPECT_THROW(manager.GetChannel(3), gp::IndexError);
}

// Runs the manager twice for each pair of switches. The second run has a new store object,
// delegate and manager, so the saved data is the one way the first run's choice can reach it.
TEST_F(AudioManagerTest, SwitchesPickTheSnapshotAndARestartRestoresIt) {
    struct Case {
        bool music, sfx;
        const char* snapshot;
    };
    // The four cases cover both switches completely: the snapshot is named after what stays
    // audible, with "All" and "None" at the ends.
    for (const Case& c : {Case{true, true, "All"}, Case{true, false, "Music"}, Case{false, true, "SFX"},
                          Case{false, false, "None"}}) {
        SCOPED_TRACE(c.snapshot);
        AudioManager manager;
        GameDelegate delegate;
        manager.Initialise(&delegate);
        manager.SetMusicEnabled(c.music);
        manager.SetSFXEnabled(c.sfx);
        EXPECT_EQ(delegate.CurrentSnapshot(), c.snapshot);
        // Writes the store out before OpenStore replaces it with one that has to load the values.
        ASSERT_TRUE(m_store->Save());

        OpenStore();  // what the next run reads
        GameDelegate next;
        AudioManager restarted;
        restarted.Initialise(&next);
        EXPECT_EQ(restarted.GetMusicEnabled(), c.music);
        EXPECT_EQ(restarted.GetSFXEnabled(), c.sfx);
        EXPECT_EQ(next.CurrentSnapshot(), c.snapshot);
    }
}

// Looks into the preference file itself and never calls Save, so the values can only be there if
// the setters wrote them out.
TEST_F(AudioManagerTest, ASwitchIsInTheSaveFileAtOnce) {
    AudioManager& manager = Manager();
    const auto file = gp::Engine::DataDirectory() / "prefs.sqlite3";
    for (const bool on : {false, true}) {
        manager.SetSFXEnabled(on);
        // The switches get opposite values, so mixed-up keys would show: the first round expects
        // SFX 0 and music 1, the second SFX 1 and music 0.
        manager.SetMusicEnabled(!on);
        const LMCore::SaveData::JsonObject stored = savetest::FlushedTable(file, "Audio");
        ASSERT_TRUE(stored.contains("SFX_ENABLED") && stored.contains("MUSIC_ENABLED"));
        EXPECT_EQ(stored.at("SFX_ENABLED"), LMCore::SaveData::JsonValue(on ? 1 : 0));
        EXPECT_EQ(stored.at("MUSIC_ENABLED"), LMCore::SaveData::JsonValue(on ? 0 : 1));
    }
}

// With music off and effects on the normal snapshot is "SFX". An advertisement changes the
// snapshot to "None" while both getters keep their answers, and its end picks "SFX" again from
// those switches.
TEST_F(AudioManagerTest, AdvertisementsMuteWithoutTouchingTheSwitches) {
    AudioManager& manager = Manager();
    manager.SetMusicEnabled(false);
    manager.HandleAdStartedShow();
    EXPECT_EQ(m_delegate->CurrentSnapshot(), "None");
    EXPECT_FALSE(manager.GetMusicEnabled());
    EXPECT_TRUE(manager.GetSFXEnabled());
    manager.HandleAdShown("interstitial");
    EXPECT_EQ(m_delegate->CurrentSnapshot(), "SFX");
    // A second advertisement covers the other way out: a failed show must restore the sound just
    // as a finished one does.
    manager.HandleAdStartedShow();
    manager.HandleAdFailedShow();
    EXPECT_EQ(m_delegate->CurrentSnapshot(), "SFX");
}

TEST_F(AudioManagerTest, PlayWithoutForceLeavesThePlayingSoundAndItsCallback) {
    AudioManager& manager = Manager();
    int first = 0, second = 0;
    // The fourth argument is force and the fifth is loop. The music is the long sound that the
    // next, unforced call must leave alone.
    manager.Play(Sounds().MusicMain, AudioManager::CHANNEL_SFX, 0, true, false, [&] { first++; });
    manager.Play(Sounds().ButtonPositive, AudioManager::CHANNEL_SFX, 0, false, false, [&] { second++; });
    EXPECT_EQ(SfxSource().Clip(), Sounds().MusicMain.audioClip);
    Seconds(1.0);  // well past ButtonPositive's length
    EXPECT_TRUE(SfxSource().IsPlaying());
    EXPECT_EQ(second, 0);
    EXPECT_EQ(first, 0) << "the music is 8 s long";

    // Forced, it replaces the sound; a clip-less reference changes nothing.
    manager.Play(Sounds().ButtonPositive, AudioManager::CHANNEL_SFX, 0, true, false, [&] { second++; });
    // Comes after the forced play to show that a reference without a clip neither stops the sound
    // nor clears its callback.
    manager.Play(LMAudio::AudioClipReference{}, AudioManager::CHANNEL_SFX);
    EXPECT_EQ(SfxSource().Clip(), Sounds().ButtonPositive.audioClip);
    Seconds(0.3);
    // Exactly 1: the forced play's callback ran when its 0.26 s were over, and the one given with
    // the refused play was never kept.
    EXPECT_EQ(second, 1);
}

// A channel stores one callback, while each started clip still has its own end. Replacing a clip
// therefore does not cancel the end of the first, which then calls whichever callback was stored
// last.
TEST_F(AudioManagerTest, EachClipEndCallsTheCallbackStoredLast) {
    AudioManager& manager = Manager();
    std::vector<std::string> calls;
    const float shortLength = Sounds().AutoButton.audioClip->Length();     // 0.06 s
    const float longLength = Sounds().ButtonPositive.audioClip->Length();  // 0.26 s
    manager.Play(Sounds().AutoButton, AudioManager::CHANNEL_SFX, 0, true, false,
                 [&] { calls.push_back("first"); });
    manager.Play(Sounds().ButtonPositive, AudioManager::CHANNEL_SFX, 0, true, false,
                 [&] { calls.push_back("second"); });
    // About 0.08 s in, the 0.06 s of the first clip are over and the second clip is still playing,
    // yet it is the second callback that has run.
    Seconds(shortLength + 0.02);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    // This brings the total to about 0.28 s, past the second clip's 0.26 s, so the same callback
    // runs once more.
    Seconds(longLength - shortLength);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
}

TEST_F(AudioManagerTest, RequestsForMissingChannelsPlayOnceThroughATemporarySource) {
    AudioManager& manager = Manager();
    manager.PlayOneShot(Sounds().ButtonPositive);  // the default channel is CHANNEL_ONESHOT
    // Asks for a loop and a callback, neither of which a temporary source provides; the lambda
    // fails the test if it is ever called.
    manager.Play(
        Sounds().ButtonNegative, 7, 0, true, true, [] { ADD_FAILURE() << "no callback on a fallback"; },
        2.0f);
    manager.PlayOneShot(LMAudio::AudioClipReference{}, 9);
    manager.Stop(7);  // nothing to stop
    // Two, not three: the reference without a clip made no source.
    EXPECT_EQ(gp::AudioSystem::TemporarySourceCount(), 2);
    for (int i = 0; i < manager.GetChannelCount(); ++i)
        EXPECT_FALSE(manager.GetAudioSourceForChannel(i)->IsBusy());
    // Long enough for both clips to end, so a source still counted here would have to be looping.
    Seconds(0.5);
    EXPECT_EQ(gp::AudioSystem::TemporarySourceCount(), 0) << "neither loops";
}

TEST_F(AudioManagerTest, OneShotsOverlapOnTheirChannelAtTheirOwnVolume) {
    AudioManager& manager = Manager();
    // Set before the play, because a play copies the channel's volume to its source.
    manager.GetChannel(AudioManager::CHANNEL_SFX)->SetVolume(0.5f);
    manager.Play(Sounds().MusicMain, AudioManager::CHANNEL_SFX);
    EXPECT_FLOAT_EQ(SfxSource().Volume(), 0.5f) << "a play takes the channel's volume";
    manager.PlayOneShot(Sounds().ButtonPositive, AudioManager::CHANNEL_SFX, 0.8f, 1.5f);
    EXPECT_TRUE(SfxSource().IsPlaying()) << "the music plays on";
    EXPECT_EQ(SfxSource().ActiveOneShots(), 1);
    // The pitch given with the one-shot is set on the source that the music uses too.
    EXPECT_FLOAT_EQ(SfxSource().Pitch(), 1.5f);
}

// Volume of the SFX channel's source over time while a looping clip plays.
TEST_F(AudioManagerTest, PausesAndResumesFadeAndAlwaysEndAudible) {
    // One pause or resume: time is the length of its fade, with 0 meaning at once, and after is
    // how long the test runs before the next step.
    struct Step {
        enum { PAUSE, UNPAUSE } what;
        float time;
        double after;  // seconds run after the call
    };
    struct Case {
        const char* name;
        float baseVolume;
        std::vector<Step> steps;
        bool playing;  // at the end
        float volume;
        // Wide enough for the rounding to whole frames; a case that stops in the middle of a fade
        // asks for more.
        float tolerance = 0.02f;
    };
    // The fourth and fifth cases differ in how far the fade got. After 0.2 s of 0.5 s the volume
    // is 1 - 0.4 = 0.6, or about 0.57 one frame later, and a resume at once keeps that level.
    // After a complete fade the level is 0, so the resume goes back to the channel's 0.7 instead.
    const std::vector<Case> cases = {
        {"fade out, then back in", 1.0f, {{Step::PAUSE, 0.5f, 0.6}, {Step::UNPAUSE, 0.5f, 0.6}}, true, 1.0f},
        {"fade in to a channel volume between 0 and 1",
         0.4f,
         {{Step::PAUSE, 0.5f, 0.6}, {Step::UNPAUSE, 0.5f, 0.6}},
         true,
         0.4f},
        {"at once, then a fade in", 1.0f, {{Step::PAUSE, 0, 0.1}, {Step::UNPAUSE, 0.5f, 0.6}}, true, 1.0f},
        {"a fade out cut short by a resume at once",
         1.0f,
         {{Step::PAUSE, 0.5f, 0.2}, {Step::UNPAUSE, 0, 0.6}},
         true,
         0.57f,
         0.04f},
        {"a resume at once after a full fade out",
         0.7f,
         {{Step::PAUSE, 0.5f, 0.6}, {Step::UNPAUSE, 0, 0.1}},
         true,
         0.7f},
        {"fade out", 1.0f, {{Step::PAUSE, 0.5f, 0.6}}, false, 0.0f},
    };
    // All cases share this manager, so each has to leave the channel stopped and unpaused for the
    // next.
    AudioManager& manager = Manager();
    AudioChannel* channel = manager.GetChannel(AudioManager::CHANNEL_SFX);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel->SetVolume(c.baseVolume);
        // Looped, so the clip cannot end during a case and be mistaken for a pause.
        manager.Play(Sounds().MusicMain, AudioManager::CHANNEL_SFX, 0, true, true);
        Frame();
        for (const Step& step : c.steps) {
            const float before = SfxSource().Volume();
            if (step.what == Step::PAUSE) {
                manager.PauseChannel(AudioManager::CHANNEL_SFX, step.time);
                EXPECT_TRUE(channel->GetChannelPaused());
                // The midpoint is checked only if the step runs past it: 0.25 s is half of the 0.5
                // s fades used here. The fade cut short after 0.2 s takes the other branch.
                if (step.time > 0 && step.after > 0.25) {
                    Seconds(0.25);
                    // At full volume one frame of a 0.5 s fade is about 0.033, so the tolerance
                    // allows the check to land one frame off.
                    EXPECT_NEAR(SfxSource().Volume(), before / 2, 0.05) << "halfway through the fade out";
                    EXPECT_TRUE(SfxSource().IsPlaying()) << "heard while it fades";
                    Seconds(step.after - 0.25);
                } else {
                    Seconds(step.after);
                }
            } else {
                manager.UnpauseChannel(AudioManager::CHANNEL_SFX, step.time);
                // The paused flag and the playing state change with the call itself; only the
                // volume takes time.
                EXPECT_FALSE(channel->GetChannelPaused());
                EXPECT_TRUE(SfxSource().IsPlaying()) << "resumed at once";
                Seconds(step.after);
            }
        }
        EXPECT_EQ(SfxSource().IsPlaying(), c.playing);
        // A faded-out sound must be paused and not stopped, or a later resume would have nothing
        // to continue.
        EXPECT_EQ(SfxSource().IsPaused(), !c.playing);
        EXPECT_NEAR(SfxSource().Volume(), c.volume, c.tolerance);
        manager.Stop(AudioManager::CHANNEL_SFX);
        // Stop alone is not relied on to clear the channel's paused flag, which the last step of a
        // case may have left set.
        manager.UnpauseChannel(AudioManager::CHANNEL_SFX);
        Frame();
    }
}

TEST_F(AudioManagerTest, ChannelVolumeFadesInAStraightLine) {
    AudioManager& manager = Manager();
    manager.Play(Sounds().MusicMain, AudioManager::CHANNEL_MUSIC);
    manager.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 0.2f, 1.0f);
    gp::AudioSource* music = manager.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC);
    Seconds(0.5);
    // Halfway from 1.0 to 0.2 is 0.6; the tolerance covers a frame of the fade, which is 0.8 / 60,
    // or about 0.013.
    EXPECT_NEAR(music->Volume(), 0.6f, 0.03f);
    Seconds(0.6);
    // At about 1.1 s the fade is over, and the volume has to equal the target without overshooting
    // it.
    EXPECT_FLOAT_EQ(music->Volume(), 0.2f);
    manager.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 0.9f, 0);
    EXPECT_FLOAT_EQ(music->Volume(), 0.9f) << "no time: at once";
}

TEST_F(AudioManagerTest, WithoutADelegateNothingIsChannelledAndTheStoreIsLeftAlone) {
    // Stored as false because the manager's own default is true: a manager that read the store
    // would give itself away below.
    m_store->SetBool("SFX_ENABLED", {}, false);
    const gp::test::LogCapture log;
    AudioManager manager;
    manager.Initialise(nullptr);
    EXPECT_EQ(log.Count(gp::LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(manager.GetChannelCount(), 0);
    EXPECT_EQ(manager.GetAudioSoundList(), nullptr);
    EXPECT_TRUE(manager.GetSFXEnabled()) << "not read from the store";
    manager.SetMusicEnabled(false);
    EXPECT_FALSE(manager.GetMusicEnabled());
    // The fallback passed here is true, so false can only come from the stored value. On the next
    // line true means that SetMusicEnabled stored nothing.
    EXPECT_FALSE(m_store->GetBool("SFX_ENABLED", {}, true)) << "the stored switch is not overwritten";
    EXPECT_TRUE(m_store->GetBool("MUSIC_ENABLED", {}, true));
    // Without any channels even CHANNEL_SFX is missing, so the play goes through a temporary
    // source.
    manager.Play(Sounds().ButtonPositive, AudioManager::CHANNEL_SFX);
    EXPECT_EQ(gp::AudioSystem::TemporarySourceCount(), 1);
}

// Adds two buttons side by side, 200 units square: the plain one starts at x = 0 and the tagged
// one at x = 300. Taps at x = 100 and x = 400 therefore land inside them, and one at 800, 800
// misses both.
class AudioManagerClickTest : public AudioManagerTest {
protected:
    void SetUp() override {
        AudioManagerTest::SetUp();
        gp::ui::Canvas* canvas = MakeCanvas();  // one pixel per canvas unit
        m_button = Control(canvas, {0, 0}, "Button");
        m_untriggered = Control(canvas, {300, 0}, "Untriggered");
        m_untriggered->SetTag(LMAudio::AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG);
        gp::GameObject::Create("Audio")->AddComponent<LMAudio::AudioAutoButton>();
        Manager();
    }
    static gp::GameObject* Control(gp::ui::Canvas* canvas, gp::Vec2 at, std::string name) {
        gp::ui::RectTransform* rt = gp::ui::test::Element(
            canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, at, {200, 200}}, std::move(name));
        rt->GetGameObject()->AddComponent<gp::ui::Image>();
        rt->GetGameObject()->AddComponent<gp::ui::Button>();
        return rt->GetGameObject();
    }
    int ClicksHeardAfterTap(gp::Vec2 at) {
        Tap(at);
        const int heard = SfxSource().ActiveOneShots();
        // Clears the click after counting it, so that the next tap starts from zero.
        SfxSource().Stop();
        return heard;
    }

    gp::GameObject* m_button = nullptr;
    gp::GameObject* m_untriggered = nullptr;
};

TEST_F(AudioManagerClickTest, PressOnAControlClicksUnlessTaggedOrEffectsAreOff) {
    EXPECT_EQ(ClicksHeardAfterTap({100, 100}), 1);
    EXPECT_EQ(SfxSource().Clip(), nullptr) << "a one-shot, not the channel's clip";
    EXPECT_EQ(ClicksHeardAfterTap({400, 100}), 0) << "tagged";
    EXPECT_EQ(ClicksHeardAfterTap({800, 800}), 0) << "no control";
    m_manager.SetSFXEnabled(false);
    EXPECT_EQ(ClicksHeardAfterTap({100, 100}), 0) << "effects off";
    // Effects are switched on again so that the last zero is due to the missing press and not to
    // the switch.
    m_manager.SetSFXEnabled(true);
    Frame();
    EXPECT_EQ(SfxSource().ActiveOneShots(), 0) << "a frame without a press";
}

// What the mix holds, rendered by OpenAL Soft into memory.
class AudioManagerLoopbackTest : public AudioManagerTest {
protected:
    void SetUp() override {
        AudioManagerTest::SetUp();
        gp::AudioSettings settings;
        settings.output = gp::AudioOutput::LOOPBACK;
        // Starts the audio system on the loopback output before a test calls Manager(), so the
        // channels are created with that output in use.
        gp::AudioSystem::Start(settings);
        // A silent system would render zeros, and the test for silence would pass without proving
        // anything.
        ASSERT_FALSE(gp::AudioSystem::IsSilent()) << "OpenAL Soft gave no loopback device";
    }
    double RmsOfNext(float seconds) {
        // Two floats for each frame of stereo: 0.25 s is 11025 frames, or 22050 floats.
        std::vector<float> out(static_cast<std::size_t>(seconds * 44100) * 2);
        gp::AudioSystem::RenderLoopback(out);
        // Rendering advances the mix and Update the engine's own timing, so both get the same
        // length of time.
        gp::AudioSystem::Update(seconds);
        return gp::test::Rms(out);
    }
};

TEST_F(AudioManagerLoopbackTest, FallbackOneShotsAreSilencedWithTheOtherEffects) {
    AudioManager& manager = Manager();
    gp::AudioSystem::SetListener({0, 0, -1});  // one unit in front of the origin
    // No channel is named, so this takes the fallback, and the loud result shows that the later
    // silence comes from the switch.
    manager.PlayOneShot(Sounds().ButtonPositive);
    EXPECT_GT(RmsOfNext(0.25f), AUDIBLE_RMS);
    // Lets the first sound run out: 0.55 s have passed by then and the clip lasts 0.26 s, so
    // nothing of it reaches the second measurement.
    RmsOfNext(0.3f);
    manager.SetSFXEnabled(false);
    manager.PlayOneShot(Sounds().ButtonPositive);
    EXPECT_LT(RmsOfNext(0.25f), SILENT_RMS);
}

// Three of the four entries are faulty in different ways: an unknown name, a missing file and a
// volume above 1. Each logs one error, and parsing goes on with the next entry.
TEST(AudioSoundList, ABadEntryLeavesOnlyThatSoundSilent) {
    gp::Assets::SetRoot(gp::Paths::FindAssetsDirectory());
    const gp::test::LogCapture log;
    const auto list = AudioSoundList::Parse(R"({"sounds": [
        {"name": "ButtonPositive", "audioClip": "audio/ButtonPositive.wav", "volume": 0.5},
        {"name": "NoSuchSound", "audioClip": "audio/Talk.wav"},
        {"name": "Talk", "audioClip": "audio/NoSuchFile.wav"},
        {"name": "NewRecord", "audioClip": "audio/NewRecord.wav", "volume": 3}]})",
                                            "test");
    EXPECT_NE(list->ButtonPositive.audioClip, nullptr);
    EXPECT_FLOAT_EQ(list->ButtonPositive.volume, 0.5f);
    EXPECT_EQ(list->Talk.audioClip, nullptr);
    EXPECT_NE(list->NewRecord.audioClip, nullptr);
    // The volume of 3 is brought down to 1 and the sound itself is kept.
    EXPECT_FLOAT_EQ(list->NewRecord.volume, 1.0f);
    EXPECT_EQ(list->Example.audioClip, nullptr) << "not listed";
    EXPECT_EQ(log.Count(gp::LogLevel::ERROR), 3) << log.All();
    // A list without its "sounds" key is refused as a whole, unlike a single bad entry.
    EXPECT_THROW(AudioSoundList::Parse(R"({"sound": []})", "test"), gp::AudioError);
}

}  // namespace

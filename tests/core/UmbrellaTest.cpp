/*
 * Checks a process-wide facade that passes calls for saved data, audio, haptics and pop-ups to
 * whatever managers were registered with it, and that answers with defaults when there are none.
 * The audio and haptics fakes write each play or trigger call down as text, so dropped, swapped or
 * defaulted arguments show up in a comparison of lists. Saved data goes through a real store whose
 * bucket is then inspected. Several calls are repeated through Lumaro, which reaches the same
 * registered managers. Registrations outlive a single test, so the fixture resets the facade
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "audio/AudioClipReference.h"
#include "core/SaveData/SaveDataManager.h"
#include "core/UI/CoreUI.h"
#include "core/Umbrella.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "game/persistence/Lumaro.h"
#include "game/persistence/ProjectSaveDataInterface.h"
#include "tests/support/EngineFixture.h"

using LMCore::Umbrella;
using LMCore::SaveData::JsonValue;
using LMCore::SaveData::SaveDataManager;
using HapticType = LMHaptics::Haptics::IHapticsManager::HapticType;

namespace umbrellatest {

// Records every call as text.
class FakeAudioManager : public LMAudio::IAudioManager {
public:
    // The callback is noted only as present or not and is never run. The order of the fields here
    // has to match the expected strings in the audio test.
    void Play(const LMAudio::AudioClipReference& clipRef, int channel, std::uint64_t delay, bool force,
              bool looping, std::function<void()> callback, float pitch) override {
        calls.push_back(gp::Str("Play vol=", clipRef.volume, " ch=", channel, " delay=", delay,
                                " force=", force, " loop=", looping, " cb=", static_cast<bool>(callback),
                                " pitch=", pitch));
    }
    // Both volumes are recorded apart, the clip's own and the one passed in, so a facade that
    // multiplied or mixed them up would be noticed.
    void PlayOneShot(const LMAudio::AudioClipReference& clip, int channel, float volume,
                     float pitch) override {
        calls.push_back(
            gp::Str("PlayOneShot vol=", clip.volume, " ch=", channel, " volume=", volume, " pitch=", pitch));
    }
    void Stop(int channel) override { calls.push_back(gp::Str("Stop ch=", channel)); }
    const LMAudio::AudioSoundList* GetAudioSoundList() const override { return nullptr; }
    bool GetSFXEnabled() const override { return sfx; }
    void SetSFXEnabled(bool enabled) override { sfx = enabled; }
    bool GetMusicEnabled() const override { return music; }
    void SetMusicEnabled(bool enabled) override { music = enabled; }

    std::vector<std::string> calls;
    // Both switches start off, while the facade without a manager answers on. A false therefore
    // proves that the answer came from the fake.
    bool sfx = false;
    bool music = false;
};

// A haptics manager living on a scene object, as the real one does.
class FakeHapticsManager : public gp::Behaviour, public LMHaptics::Haptics::IHapticsManager {
public:
    // The type is written as its number, so the expected texts depend on the enum's values:
    // SELECTION is 0, LIGHT 1 and HEAVY 3.
    void Trigger(HapticType type) override { calls.push_back(gp::Str("Trigger ", static_cast<int>(type))); }
    void TriggerBurst(int amount, float between, HapticType type, bool realTime) override {
        calls.push_back(gp::Str("Burst ", amount, " ", between, " ", static_cast<int>(type), " ", realTime));
    }
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }

    std::vector<std::string> calls;
    // Off at first, the opposite of the facade's own default, so the switch back to true after the
    // manager is destroyed is visible.
    bool enabled = false;
};

}  // namespace umbrellatest

// Used at global scope, which is why the fake is declared before the unnamed namespace opens.
GP_REFLECT(umbrellatest::FakeHapticsManager) { t.Base<gp::Behaviour>(); }

namespace {

using umbrellatest::FakeAudioManager;
using umbrellatest::FakeHapticsManager;

class UmbrellaTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        Umbrella::Instance().Reset();
    }
    void TearDown() override {
        // Managers registered by a test are often locals of its body and are already gone here.
        // The facade has to let go of them before the next test or the engine's own tear-down can
        // use them.
        Umbrella::Instance().Reset();
        gp::test::EngineTest::TearDown();
    }
};

TEST_F(UmbrellaTest, WithoutServicesEverythingAnswersWithDefaults) {
    // Opened before the first call, so the check for zero errors at the end covers everything in
    // between.
    const gp::test::LogCapture log;
    Umbrella::CoreAccess& core = Umbrella::Instance().Core();
    EXPECT_EQ(core.GetInt("progress_manager_level", 7), 7);
    // The value does not fit in 32 bits, so a default squeezed through an int would come back
    // changed.
    EXPECT_EQ(core.GetLong("simple_bank_money", 5000000000), 5000000000);
    EXPECT_EQ(core.GetFloat("x", 0.5f), 0.5f);
    EXPECT_TRUE(core.GetBool("upgrade_purchased", true, "Speed"));
    EXPECT_EQ(core.GetString("current_install_version", "none"), "none");
    // Writes without a store are dropped quietly: the read below still gives the caller's default
    // 7, not 3.
    core.SetInt("progress_manager_level", 3);
    core.SetString("current_install_version", "x");
    core.DeleteKey("progress_manager_level");
    EXPECT_EQ(core.GetInt("progress_manager_level", 7), 7);
    EXPECT_FALSE(core.SaveBucketData()) << "no store: nothing was saved";
    EXPECT_EQ(core.GetUseStats(), nullptr);
    EXPECT_EQ(core.DeviceGetLanguageCode(), std::nullopt);
    EXPECT_EQ(core.DeviceGetRegion(), std::nullopt);
    core.CreateLocalPushNotification(1000, "t", "m", 1);
    bool closed = false;
    // No pop-up can be shown, so the close callback is not run either. Callers cannot count on it
    // as a signal that they may go on.
    core.ShowPopUpInfo([&] { closed = true; }, "body");
    EXPECT_FALSE(closed);
    EXPECT_EQ(core.GetCanvas(), nullptr);
    // With nothing to ask, the answers are the ones that let the player go on: connected, and not
    // in airplane mode.
    EXPECT_TRUE(core.CheckForConnectionToPlay());
    EXPECT_FALSE(core.IsAirplaneMode());

    Umbrella::AudioAccess& audio = Umbrella::Instance().Audio();
    const LMAudio::AudioClipReference clip;
    audio.PlaySFX(clip);
    audio.PlayMusic(clip);
    audio.PlayOneShotSFX(clip);
    audio.Stop(1);
    // The setters have nowhere to keep the value, so both switches still read as on below.
    audio.SetSFXEnabled(false);
    audio.SetMusicEnabled(false);
    EXPECT_TRUE(audio.GetSFXEnabled());
    EXPECT_TRUE(audio.GetMusicEnabled());
    EXPECT_EQ(audio.GetAudioSoundList(), nullptr);

    Umbrella::HapticsAccess& haptics = Umbrella::Instance().Haptics();
    haptics.Trigger(HapticType::MEDIUM);
    haptics.TriggerBurst();
    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.GetSupported());
    EXPECT_TRUE(haptics.GetEnabled());

    // Lumaro reads through the facade by default.
    EXPECT_EQ(Lumaro::GetInt("progress_manager_level", 9), 9);
    EXPECT_TRUE(Lumaro::CheckCanPlay());
    EXPECT_EQ(log.Count(gp::LogLevel::ERROR), 0) << log.All();
}

// Reads and writes take (bucket key, value or default, sub-key) and reach the store as
// (key, sub-key, value or default).
TEST_F(UmbrellaTest, CoreAccessPassesArgumentsInTheStoresOrder) {
    // Declared before the store that is given its address, so it is destroyed after it.
    ProjectSaveDataInterface project;
    SaveDataManager store;
    store.Initialise(&project);
    // The store takes the sub-key second and the value last. An empty sub-key means the bare key,
    // which holds 5 while X holds 9.
    store.SetInt("progress_manager_level", {}, 5);
    store.SetInt("progress_manager_level", "X", 9);
    // Only the store is registered; the other five services stay null.
    Umbrella::Instance().InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr);
    Umbrella::CoreAccess& core = Umbrella::Instance().Core();

    EXPECT_EQ(core.GetInt("progress_manager_level", 0), 5);
    EXPECT_EQ(core.GetInt("progress_manager_level", 0, "X"), 9);
    // Y was never written. The result is the caller's 3 and not the 5 under the bare key, so a
    // sub-key does not fall back to its parent.
    EXPECT_EQ(core.GetInt("progress_manager_level", 3, "Y"), 3) << "the default passes through";
    EXPECT_EQ(Lumaro::GetInt("progress_manager_level", 0, "X"), 9) << "Lumaro reads the published store";

    core.SetInt("upgrade_manager_upgrade", 4, "Speed");
    core.SetLong("simple_bank_money", 5000000000, "B");
    core.SetFloat("upgrade_manager_upgrade", 0.5f, "F");
    core.SetBool("upgrade_purchased", true, "Speed");
    core.SetString("current_install_version", "abc", "S");
    // Stored names are the key and sub-key joined without a separator. The value's form counts
    // too: the long is kept as text, and the bool as the number 1.
    const std::tuple<const char*, JsonValue> stored[] = {
        {"upgrade_manager_upgradeSpeed", JsonValue(4)},
        {"simple_bank_moneyB", JsonValue("5000000000")},
        {"upgrade_manager_upgradeF", JsonValue(0.5f)},
        {"upgrade_purchasedSpeed", JsonValue(1)},
    };
    const auto& gameplay = store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->Data();
    for (const auto& [name, value] : stored) {
        // Stops with the missing name instead of letting at() throw on the next line.
        ASSERT_TRUE(gameplay.count(name)) << name;
        EXPECT_EQ(gameplay.at(name), value) << name;
    }
    EXPECT_EQ(store.GetString("current_install_version", "S", ""), "abc");
    EXPECT_EQ(core.GetLong("simple_bank_money", 0, "B"), 5000000000);
    EXPECT_EQ(core.GetFloat("upgrade_manager_upgrade", 0, "F"), 0.5f);
    EXPECT_TRUE(core.GetBool("upgrade_purchased", false, "Speed"));
    EXPECT_EQ(core.GetString("current_install_version", "", "S"), "abc");
    // The false default comes back, so the stored true is really gone.
    core.DeleteKey("upgrade_purchased", "Speed");
    EXPECT_FALSE(core.GetBool("upgrade_purchased", false, "Speed"));

    // Saving returns true once there is a store, clears the bucket's need to be saved and writes
    // it to the preferences under its storage key.
    EXPECT_TRUE(core.SaveBucketData());
    EXPECT_FALSE(store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
    EXPECT_TRUE(gp::Prefs::HasKey("BUCKET_GAMEPLAYSUBMODULE"));
}

TEST_F(UmbrellaTest, AudioAccessForwardsWithItsDefaultChannels) {
    FakeAudioManager manager;
    Umbrella::Instance().InitialiseAudioUmbrella(&manager);
    Umbrella::AudioAccess& audio = Umbrella::Instance().Audio();
    LMAudio::AudioClipReference clip;
    clip.volume = 0.25f;

    // The short forms fill in the rest: music goes to channel 1 and effects to channel 2, both
    // forced, not looping and without delay.
    audio.PlayMusic(clip);
    audio.PlaySFX(clip);
    Lumaro::PlayMusic(clip);
    // Each argument differs from its default, so none can be lost unseen. The channel comes fifth
    // here but second in the manager's Play, which gives ch=4 delay=44100 in the record.
    Lumaro::PlaySFX(
        clip, 44100, false, true, [] {}, 4, 1.5f);
    audio.PlayOneShotSFX(clip);
    // The volume comes before the channel here and after it in the manager: 0.5 and 3 must arrive
    // as ch=3 volume=0.5.
    Lumaro::PlayOneShotSFX(clip, 0.5f, 3, 2.0f);
    audio.Stop(2);
    const std::vector<std::string> expected = {
        "Play vol=0.25 ch=1 delay=0 force=1 loop=0 cb=0 pitch=1",
        "Play vol=0.25 ch=2 delay=0 force=1 loop=0 cb=0 pitch=1",
        "Play vol=0.25 ch=1 delay=0 force=1 loop=0 cb=0 pitch=1",
        "Play vol=0.25 ch=4 delay=44100 force=0 loop=1 cb=1 pitch=1.5",
        "PlayOneShot vol=0.25 ch=2 volume=1 pitch=1",
        "PlayOneShot vol=0.25 ch=3 volume=0.5 pitch=2",
        "Stop ch=2",
    };
    // Comparing the whole list also fixes the number and order of calls, so one request that
    // played twice would fail.
    EXPECT_EQ(manager.calls, expected);

    // Only music is switched on. Effects still read as off, which shows that the two switches are
    // not crossed.
    audio.SetMusicEnabled(true);
    EXPECT_TRUE(audio.GetMusicEnabled());
    EXPECT_FALSE(audio.GetSFXEnabled());
}

TEST_F(UmbrellaTest, HapticsAccessForwardsUntilItsManagerIsGone) {
    gp::GameObject* go = gp::GameObject::Create("Haptics");
    auto* manager = go->AddComponent<FakeHapticsManager>();
    Umbrella::Instance().InitialiseHapticsUmbrella(manager);
    Umbrella::HapticsAccess& haptics = Umbrella::Instance().Haptics();

    haptics.Trigger(HapticType::LIGHT);
    Lumaro::TriggerHaptics(HapticType::SELECTION);
    // Without arguments the burst is 15 pulses 0.1 apart, of type 2 and not in real time, as the
    // third entry below shows.
    haptics.TriggerBurst();
    haptics.TriggerBurst(3, 0.5f, HapticType::HEAVY, true);
    EXPECT_EQ(manager->calls,
              (std::vector<std::string>{"Trigger 1", "Trigger 0", "Burst 15 0.1 2 0", "Burst 3 0.5 3 1"}));
    EXPECT_TRUE(haptics.GetSupported());
    EXPECT_FALSE(haptics.GetEnabled());
    haptics.SetEnabled(true);
    EXPECT_TRUE(manager->enabled);

    // Destroying the object takes its component with it and nobody tells the facade. From here on
    // the local pointer dangles too, so only the facade is asked.
    gp::Object::DestroyImmediate(go);
    haptics.Trigger(HapticType::LIGHT);  // must not reach the destroyed manager
    EXPECT_FALSE(haptics.GetSupported());
    EXPECT_TRUE(haptics.GetEnabled());
}

TEST_F(UmbrellaTest, InfoPopUpWithoutTemplateIsOnlyLogged) {
    LMCore::UI::CoreUI coreUI(nullptr);
    // Only the UI is registered, and it was built with null, so the request gets as far as the UI
    // and stops there with one warning.
    Umbrella::Instance().InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr, &coreUI, nullptr);
    const gp::test::LogCapture log;
    bool closed = false;
    Lumaro::ShowPopUpInfo([&] { closed = true; }, "Saved!");
    EXPECT_FALSE(closed);
    EXPECT_EQ(log.Count(gp::LogLevel::WARNING), 1);
    EXPECT_TRUE(log.Contains("no info pop-up template is set")) << log.All();
}

}  // namespace

// The settings pop-up, its button and the sound widget in the game's first scene, with the game's
// own pop-up resource and sounds; a stand-in gamepad decides whether haptics are supported.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioChannel.h"
#include "audio/AudioSoundList.h"
#include "core/UI/UIAnimator.h"
#include "core/Umbrella.h"
#include "engine/animation/Animator.h"
#include "engine/platform/Gamepad.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Find.h"
#include "engine/scene/Resources.h"
#include "tests/support/EngineFixture.h"
#include "ui/LMUserInterface/PopUpSettings.h"
#include "ui/LMUserInterface/SettingsButton.h"
#include "ui/LMUserInterface/SoundToggleWidget.h"

using LMCore::Umbrella;
using LMCore::UI::PopUpBase;
using LMUserInterface::PopUpSettings;

namespace {

// Starts the real first scene with a fake gamepad backend, opens the pop-up through a settings
// button, and reads the results back from animator states, active flags and the clip on the
// effects channel.
class PopUpSettingsTest : public gp::test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        // The backend is set through a static call and is not tied to this fixture, so it is
        // cleared after the engine has gone; otherwise the fake pad would carry over into later
        // tests.
        gp::Gamepad::SetBackend({});
    }

    // The first scene, on a desktop with or without a rumble pad.
    void StartGame(bool hapticsSupported) {
        // Installed before the engine starts, so the fake pad is what the game finds from its
        // first frame. The flag is captured by value because the backend keeps the callable after
        // this method returns. The second callable accepts every request and does nothing.
        gp::Gamepad::SetBackend({[hapticsSupported](std::string* name, std::string* whyNot) {
                                     *name = "Test Pad";
                                     *whyNot = "none attached";
                                     return hapticsSupported;
                                 },
                                 [](float, float, int) { return true; }});
        // Changes a copy, so the fixture's own settings keep their assets folder and first scene.
        gp::EngineSettings settings = m_settings;
        settings.assetsDir = gp::Paths::FindAssetsDirectory();
        settings.firstScene = "Main";
        StartEngine(settings);
        Frame();
    }

    // Presses a button made just for this call and returns the last pop-up found, taken as the
    // newest, or null when none opened. Needs StartGame first.
    PopUpSettings* Open() {
        auto* button = gp::GameObject::Create("Settings")->AddComponent<LMUserInterface::SettingsButton>();
        button->OnPress();
        const auto popups = gp::FindObjectsOfType<PopUpSettings>();
        return popups.empty() ? nullptr : popups.back();
    }

    // Gives null when the path matches nothing. SwitchState and the tests use the result
    // unchecked, so a path must exist in the pop-up's resource.
    static gp::GameObject* Find(PopUpSettings* popup, const std::string& path) {
        gp::Transform* t = popup->GetTransform()->Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
    // The state the switch's Animator is in: "On", "Off", "SlideOn", "SlideOff", or "none".
    static std::string SwitchState(PopUpSettings* popup, const std::string& path) {
        const gp::AnimatorStateInfo info =
            Find(popup, path)->GetComponent<gp::Animator>()->GetCurrentStateInfo();
        for (const char* name : {"On", "Off", "SlideOn", "SlideOff"}) {
            if (info.IsName(name)) return name;
        }
        return "none";
    }
    // The clip last played on the effects channel.
    static gp::AudioClipPtr LastEffect() {
        // The channel is recognised by its object's name; without a match the result is null,
        // which equals no real clip.
        for (LMAudio::AudioChannel* channel : gp::FindObjectsOfType<LMAudio::AudioChannel>()) {
            if (channel->GetGameObject()->GetName() == "SFX Channel (2)")
                return channel->GetAudioSource()->Clip();
        }
        return nullptr;
    }
    static const LMAudio::AudioSoundList& Sounds() {
        return *Umbrella::Instance().Audio().GetAudioSoundList();
    }

    static constexpr const char* SOUND_SWITCH = "Panel/SoundRow/SoundToggle";
    static constexpr const char* HAPTIC_SWITCH = "Panel/HapticsRow/HapticToggle";
};

TEST_F(PopUpSettingsTest, OpensShowingTheStoredSwitchesAndOnlyWhatTheDeviceSupports) {
    struct Case {
        bool sfx, supported, haptics;
        const char* soundState;
        const char* hapticState;
    };
    // The third case stores haptics as on yet expects "Off": with no supported pad the row is
    // hidden and its switch is not set from the stored value. A pop-up that applied the value
    // anyway would show "On".
    for (const Case& c : {Case{true, true, false, "On", "Off"}, Case{false, true, true, "Off", "On"},
                          Case{true, false, true, "On", "Off"}}) {  // unsupported: left in its default state
        SCOPED_TRACE(testing::Message() << "effects " << c.sfx << ", haptics supported " << c.supported);
        StartGame(c.supported);
        // Both values are stored before Open, because the test is about what the pop-up reads as
        // it opens.
        Umbrella::Instance().Audio().SetSFXEnabled(c.sfx);
        Umbrella::Instance().Haptics().SetEnabled(c.haptics);
        PopUpSettings* popup = Open();
        ASSERT_NE(popup, nullptr);
        Frame(2);
        EXPECT_EQ(SwitchState(popup, SOUND_SWITCH), c.soundState);
        EXPECT_EQ(Find(popup, "Panel/HapticsRow")->IsActiveSelf(), c.supported);
        EXPECT_EQ(SwitchState(popup, HAPTIC_SWITCH), c.hapticState);
        EXPECT_FALSE(Find(popup, "Panel/FeedbackButton")->IsActiveSelf());
        EXPECT_FALSE(Find(popup, "Panel/PrivacyPolicyButton")->IsActiveSelf());
        // Holds in the second case too, where effects are off: the clip is still put on the
        // channel.
        EXPECT_EQ(LastEffect(), Sounds().ButtonPositive.audioClip) << "the opening sound";
        // Ends this case's engine, so the next case starts with a new scene and no pop-up left
        // from this one.
        gp::Engine::Stop();
    }
}

TEST_F(PopUpSettingsTest, TheSwitchesFlipSlideAndSoundTheirNewState) {
    StartGame(true);
    Umbrella::Instance().Audio().SetSFXEnabled(false);
    PopUpSettings* popup = Open();
    Frame(2);
    ASSERT_EQ(SwitchState(popup, SOUND_SWITCH), "Off");

    struct Case {
        // A pointer to the press handler, so one loop can drive both switches.
        void (PopUpSettings::*press)();
        const char* path;
        bool (*enabled)();
        bool expected;
        const char* state;
        gp::AudioClipPtr sound;
    };
    // These lambdas capture nothing, which lets them convert to the plain function pointers in
    // Case.
    auto sfx = [] { return Umbrella::Instance().Audio().GetSFXEnabled(); };
    auto haptics = [] { return Umbrella::Instance().Haptics().GetEnabled(); };
    // The order matters, as each row starts from the state the one before left. Effects go off,
    // on, off. Haptics are never set beforehand, so the first haptic row relies on them being on
    // by default.
    const Case cases[] = {
        {&PopUpSettings::OnSoundTogglePressed, SOUND_SWITCH, sfx, true, "SlideOn",
         Sounds().ButtonPositive.audioClip},
        {&PopUpSettings::OnSoundTogglePressed, SOUND_SWITCH, sfx, false, "SlideOff",
         Sounds().ButtonNegative.audioClip},
        {&PopUpSettings::OnHapticTogglePressed, HAPTIC_SWITCH, haptics, false, "SlideOff",
         Sounds().ButtonNegative.audioClip},
        {&PopUpSettings::OnHapticTogglePressed, HAPTIC_SWITCH, haptics, true, "SlideOn",
         Sounds().ButtonPositive.audioClip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " to " << c.expected);
        (popup->*c.press)();
        EXPECT_EQ(c.enabled(), c.expected);
        // One frame is enough to enter the slide but not to finish it, so the state read next is
        // the slide and not its resting state.
        Frame();
        EXPECT_EQ(SwitchState(popup, c.path), c.state);
        EXPECT_EQ(LastEffect(), c.sound);
        // 30 frames at 1/60 s give half a second for the slide to end before the next press.
        Frame(30);
    }
    EXPECT_TRUE(Umbrella::Instance().Audio().GetMusicEnabled()) << "music is left alone";
    // The fallback passed to each GetBool is the opposite of the expected value, so a key that was
    // never stored fails the check.
    EXPECT_TRUE(Umbrella::Instance().Core().GetBool("haptic_enabled", false));
    EXPECT_FALSE(Umbrella::Instance().Core().GetBool("SFX_ENABLED", true));
}

TEST_F(PopUpSettingsTest, EachPressOpensAnotherPopUpAndACloseSoundsAndGoesAfterItsOutro) {
    StartGame(false);
    PopUpSettings* first = Open();
    PopUpSettings* second = Open();
    ASSERT_TRUE(first && second && first != second);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
    Frame(30);  // the intros
    // The Ref turns false once the pop-up is destroyed, which the raw pointer could not show.
    const gp::Ref<PopUpSettings> closing = second;
    second->OnClosePressed();
    EXPECT_EQ(LastEffect(), Sounds().ButtonNegative.audioClip);
    Frame();
    EXPECT_TRUE(closing) << "still playing its outro";
    // With the frame above this makes 21 frames, about 0.35 s, by which time the outro must have
    // ended and the pop-up be gone. The first one stays, so the count drops from 2 to 1.
    Frame(20);
    EXPECT_FALSE(closing);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
}

TEST_F(PopUpSettingsTest, TheSoundWidgetSwitchesMusicAndEffectsTogether) {
    StartGame(false);
    // The two switches start out different, to tell which one the widget follows. The first press
    // turns music off and leaves effects off; flipping each on its own would have turned effects
    // on. The second press turns both on.
    Umbrella::Instance().Audio().SetSFXEnabled(false);  // music on, effects off
    gp::GameObject* screen =
        gp::Resources::Instantiate(gp::Resources::Load("Prefabs/Screens/ShowcaseScreen"));
    ASSERT_NE(screen, nullptr);
    auto* widget = screen->GetComponentInChildren<LMUserInterface::SoundToggleWidget>();
    ASSERT_NE(widget, nullptr);
    gp::GameObject* on = widget->GetTransform()->Find("On")->GetGameObject();
    gp::GameObject* off = widget->GetTransform()->Find("Off")->GetGameObject();
    Frame();
    EXPECT_TRUE(on->IsActiveSelf() && !off->IsActiveSelf()) << "shows the music switch at its first frame";
    LMCore::Umbrella::AudioAccess& audio = Umbrella::Instance().Audio();
    for (const bool expected : {false, true}) {
        SCOPED_TRACE(expected);
        widget->OnMusicTooglePressed();
        EXPECT_EQ(audio.GetMusicEnabled(), expected);
        EXPECT_EQ(audio.GetSFXEnabled(), expected);
        // No frame runs after the press, so the widget must swap its two objects within the press
        // itself.
        EXPECT_EQ(on->IsActiveSelf(), expected);
        EXPECT_EQ(off->IsActiveSelf(), !expected);
    }
}

}  // namespace

// The settings inside the game, on the real Main scene: the gear and the sound widget on the
// gameplay screen, a press on them that is theirs and not a pour, and Escape as the phone's back
// button (the topmost pop-up closes; with none open the settings open).
#include <gtest/gtest.h>

#include "core/UI/PopUpBase.h"
#include "core/Umbrella.h"
#include "engine/input/Input.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"
#include "ui/LMUserInterface/PopUpSettings.h"
#include "ui/LMUserInterface/SettingsButton.h"
#include "ui/LMUserInterface/SoundToggleWidget.h"
#include "ui/ScreenManager.h"
#include "ui/screens/GameScreen.h"

namespace {

using LMCore::UI::PopUpBase;

class GameSettingsTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        StartWithGameAssets("Main");
        // The first pot stands ready and the hint asks for a pour.
        for (int i = 0; i < 1200 && !(Pot() && Pot()->CanDrag()); ++i) Frame();
        ASSERT_TRUE(Pot() && Pot()->CanDrag());
    }
    static GameScreen* Game() {
        UI::ScreenManager* screens = gp::FindObjectOfType<UI::ScreenManager>();
        return screens ? dynamic_cast<GameScreen*>(screens->GetCurrentScreen()) : nullptr;
    }
    static GlitterPot* Pot() {
        GameManager* manager = gp::FindObjectOfType<GameManager>();
        Level* level = manager ? manager->Level() : nullptr;
        return level ? level->GetGlitterPot(0) : nullptr;
    }
    template <class T>
    static gp::Vec2 CentreOf() {
        T* control = Game()->GetGameObject()->GetComponentInChildren<T>();
        EXPECT_NE(control, nullptr);
        return control ? control->GetGameObject()
                             ->template GetComponent<gp::ui::RectTransform>()
                             ->GetScreenRect()
                             .Center()
                       : gp::Vec2(0);
    }
    void Tap(gp::Vec2 at) {
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, at});
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, at});
        Frame();
    }
    void Escape() {
        gp::Input::QueueKeyEvent({gp::Key::ESCAPE, true});
        Frame();
        gp::Input::QueueKeyEvent({gp::Key::ESCAPE, false});
        Frame();
    }
    // Long enough for a pop-up's opening or closing animation.
    void Settle() { Frame(30); }
};

TEST_F(GameSettingsTest, TheGearOpensTheSettingsAndAPressOnItOrOnThePopUpIsNoPour) {
    Tap(CentreOf<LMUserInterface::SettingsButton>());
    EXPECT_FALSE(Pot()->isPouring()) << "the press was the gear's";
    ASSERT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_NE(dynamic_cast<LMUserInterface::PopUpSettings*>(PopUpBase::Topmost()), nullptr);
    EXPECT_TRUE(Game()->IsHintShown()) << "nor a tap on the screen";
    Settle();
    // Pressing and dragging anywhere while it is open pours nothing.
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {100, 150}});
    Frame();
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::MOVE, {160, 150}});
    Frame();
    EXPECT_FALSE(Pot()->isPouring());
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, {160, 150}});
    Frame();

    Escape();
    Settle();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0) << "Escape closed it";
    // With none open, Escape opens the settings, and again closes them.
    Escape();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    Settle();
    Escape();
    Settle();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    // A press anywhere is a pour again.
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {270, 300}});
    Frame();
    EXPECT_TRUE(Pot()->isPouring());
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, {270, 300}});
    Frame();
}

TEST_F(GameSettingsTest, EscapeClosesOnlyTheTopmostPopUpAndNotOneOnItsWayOut) {
    LMUserInterface::SettingsButton* gear =
        Game()->GetGameObject()->GetComponentInChildren<LMUserInterface::SettingsButton>();
    gear->OnPress();
    gear->OnPress();
    Settle();
    ASSERT_EQ(PopUpBase::NumPopupsActive(), 2);
    PopUpBase* top = PopUpBase::Topmost();
    PopUpBase* first = nullptr;
    for (PopUpBase* p : gp::FindObjectsOfType<LMUserInterface::PopUpSettings>()) {
        if (p != top) first = p;
    }
    ASSERT_NE(first, nullptr);
    Escape();
    EXPECT_TRUE(top->IsClosing());
    EXPECT_FALSE(first->IsClosing());
    // A second Escape while the first one's outro plays goes to the one left, not the one leaving.
    Escape();
    EXPECT_TRUE(first->IsClosing());
    Settle();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(GameSettingsTest, TheSoundWidgetOnTheGameplayScreenSwitchesMusicAndEffectsTogether) {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    audio.SetSFXEnabled(false);  // music on, effects off: one press turns both off
    Tap(CentreOf<LMUserInterface::SoundToggleWidget>());
    EXPECT_FALSE(Pot()->isPouring()) << "the press was the widget's";
    EXPECT_FALSE(audio.GetMusicEnabled());
    EXPECT_FALSE(audio.GetSFXEnabled());
    gp::GameObject* widget = Game()
                                 ->GetGameObject()
                                 ->GetComponentInChildren<LMUserInterface::SoundToggleWidget>()
                                 ->GetGameObject();
    EXPECT_FALSE(widget->GetTransform()->Find("On")->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(widget->GetTransform()->Find("Off")->GetGameObject()->IsActiveSelf());
    Tap(CentreOf<LMUserInterface::SoundToggleWidget>());
    EXPECT_TRUE(audio.GetMusicEnabled());
    EXPECT_TRUE(audio.GetSFXEnabled());
    EXPECT_TRUE(widget->GetTransform()->Find("On")->GetGameObject()->IsActiveSelf());
}

}  // namespace

// Pop-ups: where they are put, how they are counted, how a close completes, and the information
// pop-up opened through the facade.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Events/CoreEvents.h"
#include "core/UI/CoreUI.h"
#include "core/UI/PopUpInfo.h"
#include "core/Umbrella.h"
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Find.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

// `allowBack` can be changed while the pop-up is open, so one object can first refuse the back
// button and then accept it.
class TestPopUp : public LMCore::UI::PopUpBase {
public:
    bool AllowHardBackButtonPress() override { return allowBack; }
    bool allowBack = true;
};
// Sits on no resource of these tests, which makes it the wrong type to ask for.
class OtherPopUp : public LMCore::UI::PopUpBase {};

}  // namespace

// The prefab texts below name their component by this type name, and the loader can create it only
// once it is registered.
GP_REFLECT(TestPopUp) { t.Base<LMCore::UI::PopUpBase>(); }
GP_REFLECT(OtherPopUp) { t.Base<LMCore::UI::PopUpBase>(); }

namespace {

using LMCore::Umbrella;
using LMCore::UI::PopUpBase;
using LMCore::UI::PopUpInfo;

// A fixed step makes times countable in frames: 0.2 s is 12 frames, and 30 frames are half a
// second.
constexpr double DT = 1.0 / 60.0;

// The project's side of the core UI, as the start-up object would author it.
class Delegate : public LMCore::UI::CoreUI::IDelegate {
public:
    gp::GameObject* GetPopUpInfoTemplate() const override { return info; }
    gp::GameObject* GetPopUpForceConnectionTemplate() const override { return nullptr; }
    // May be null: one test clears the canvas to see where a pop-up goes without one.
    gp::ui::Canvas* GetCanvas() const override { return canvas.Get(); }
    gp::GameObject* info = nullptr;
    gp::Ref<gp::ui::Canvas> canvas;
};

class PopUpTest : public gp::test::EngineTest {
protected:
    // The order matters: the base prepares the folders, then the real assets are copied in and the
    // two test prefabs added, and only then is anything loaded. The delegate is filled before the
    // facade receives the core UI that asks it.
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path source = fs::path(GP_SOURCE_DIR) / "assets";
        for (const char* dir : {"resources", "animation", "shaders", "fonts"}) {
            fs::copy(source / dir, m_assets / dir, fs::copy_options::recursive);
        }
        // Has neither an Animator nor a UIAnimator, so there is no outro to wait for when it
        // closes.
        m_assets.Write(
            "resources/Popups/Plain.prefab.json",
            R"({"objects": [{"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "TestPopUp"}]}]})");
        // Knows "Outro" from the shared pop-up controller (0.2 s).
        m_assets.Write("resources/Popups/Animated.prefab.json",
                       R"({"objects": [{"name": "Animated", "components": [
            {"type": "RectTransform"},
            {"type": "Animator", "fields": {"m_controller": "animation/PopUp.controller.json"}},
            {"type": "LMCore.UI.UIAnimator", "fields": {"m_animStates": [{"animationName": "Intro"}, {"animationName": "Outro"}]}},
            {"type": "TestPopUp"}]}]})");
        // Fixes the screen so that the button position worked out in the last test does not depend
        // on a window.
        gp::ui::Canvas::SetScreenSizeOverride({540, 960});
        gp::GameObject* go = gp::GameObject::Create("Canvas");
        go->AddComponent<gp::ui::RectTransform>();
        go->AddComponent<gp::ui::CanvasScaler>();
        canvas = go->AddComponent<gp::ui::Canvas>();
        // Gives the canvas a child from the start. Without it a first pop-up would be the last
        // child wherever it was inserted, and being on top would prove nothing.
        gp::ui::RectTransform::Create("Screen", canvas->GetTransform());
        m_delegate.canvas = canvas;
        m_delegate.info = gp::Resources::Load("Prefabs/Popups/PopUpInfo");
        // Only the core UI is supplied; the other services are null and these tests must not reach
        // for them.
        Umbrella::Instance().InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr, &m_coreUI, nullptr);
    }

    // On top means a direct child of the canvas at the last index, since later siblings are drawn
    // over earlier ones.
    static bool OnCanvasOnTop(gp::Component* popUp, gp::ui::Canvas* canvas) {
        gp::Transform* t = popUp->GetTransform();
        return t->GetParent() == canvas->GetTransform() &&
               t->GetSiblingIndex() == canvas->GetTransform()->GetChildCount() - 1;
    }

    gp::ui::Canvas* canvas = nullptr;
    Delegate m_delegate;
    // Takes the address of m_delegate, which therefore has to be declared above it.
    LMCore::UI::CoreUI m_coreUI{&m_delegate};
};

TEST_F(PopUpTest, OpenPopUpsAreCountedAndDrawnOnTopOfTheCanvas) {
    EXPECT_FALSE(PopUpBase::IsTherePopupActive());
    int closed = 0;
    // Only the first pop-up gets a callback, so `closed` must still be 1 after the second one has
    // closed too.
    TestPopUp* first = PopUpBase::ShowPopup<TestPopUp>("Popups/Plain", [&] { ++closed; });
    TestPopUp* second = PopUpBase::ShowPopup<TestPopUp>("Popups/Plain");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
    EXPECT_TRUE(PopUpBase::IsTherePopupActive());
    EXPECT_TRUE(OnCanvasOnTop(second, canvas));
    EXPECT_EQ(first->GetTransform()->GetParent(), canvas->GetTransform());

    // Without "Outro": the callback runs in the close and the object goes at the end of the frame.
    gp::Ref<gp::GameObject> firstObject = first->GetGameObject();
    first->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(firstObject->IsDestroyPending());
    Frame(1, DT);
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    // The handler of the pop-up's own close button, which has to end in the same uncounting as
    // Close().
    second->OnClosedPopUpPressed();
    Frame(1, DT);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(PopUpTest, WithoutACanvasOrTheRequestedTypeThePopUpStaysWhereItIsMade) {
    m_delegate.canvas = nullptr;
    TestPopUp* loose = PopUpBase::ShowPopup<TestPopUp>("Popups/Plain");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);

    // Another type than the one on the resource: none, the object stays, nothing is counted.
    EXPECT_EQ(PopUpBase::ShowPopup<OtherPopUp>("Popups/Plain"), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    // Two objects carry a TestPopUp now: the counted one and the one left over from the failed
    // request. The last in the list is taken to be the newer; were it the counted one, the count
    // below would drop to 0.
    auto all = gp::FindObjectsOfType<TestPopUp>();
    ASSERT_EQ(all.size(), 2u);
    gp::Object::Destroy(all.back()->GetGameObject());  // never counted, so never uncounted
    Frame(1, DT);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);

    gp::test::LogCapture log;
    EXPECT_THROW(PopUpBase::ShowPopup<TestPopUp>("Popups/Missing"), gp::MissingReferenceError);
}

TEST_F(PopUpTest, AnOutroPlaysBeforeThePopUpCloses) {
    int closed = 0;
    TestPopUp* popUp = PopUpBase::ShowPopup<TestPopUp>("Popups/Animated", [&] { ++closed; });
    Frame(30, DT);  // past the intro
    gp::Ref<gp::GameObject> object = popUp->GetGameObject();
    popUp->Close();
    // No frame has run since Close(), so the outro state is entered within the call while the
    // callback still waits.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(object->GetComponent<gp::Animator>()->GetCurrentStateInfo().IsName("Outro"));
    int frames = 0;
    // The limit of 60 frames, one second, turns a callback that never comes into a failed check
    // instead of an endless loop.
    while (closed == 0 && frames < 60) {
        Frame(1, DT);
        ++frames;
    }
    EXPECT_EQ(closed, 1);
    // 0.2 s at 60 frames a second is 12, with one frame of tolerance at either side.
    EXPECT_NEAR(frames, 12, 1) << "0.2 s of outro";
    EXPECT_FALSE(object) << "destroyed in the frame the outro ended";
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpTest, AnOutroThatCannotPlayClosesAtOnce) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(gp::GameObject*);
    };
    const Case cases[] = {
        {"disabled Animator",
         [](gp::GameObject* go) { go->GetComponent<gp::Animator>()->SetEnabled(false); }},
        {"no Animator",
         [](gp::GameObject* go) { gp::Object::DestroyImmediate(go->GetComponent<gp::Animator>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int closed = 0;
        TestPopUp* popUp = PopUpBase::ShowPopup<TestPopUp>("Popups/Animated", [&] { ++closed; });
        gp::Ref<gp::GameObject> object = popUp->GetGameObject();
        // Done after the pop-up has opened normally, so the missing outro is met only by the
        // close.
        c.spoil(object.Get());
        gp::test::LogCapture log(gp::LogLevel::ERROR);
        popUp->Close();
        EXPECT_EQ(closed, 1);
        Frame(1, DT);
        EXPECT_FALSE(object);
        // Also the starting point of the next case, which needs the count back at 0.
        EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    }
}

TEST_F(PopUpTest, TheBackButtonClosesTheOnlyPopUpThatAllowsIt) {
    TestPopUp* a = PopUpBase::ShowPopup<TestPopUp>("Popups/Plain");
    TestPopUp* b = PopUpBase::ShowPopup<TestPopUp>("Popups/Plain");
    // The pop-ups listen to this shared event by themselves; the test only raises it. Both allow
    // the back button here, so it is the number of open pop-ups alone that holds them.
    LMCore::Events::CoreEvents::SystemBackPressed.Raise();
    Frame(1, DT);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2) << "not while two are open";
    b->Close();
    Frame(1, DT);
    // Now it is the only one open, so its own refusal is what keeps it.
    a->allowBack = false;
    LMCore::Events::CoreEvents::SystemBackPressed.Raise();
    Frame(1, DT);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1) << "it does not allow it";
    a->allowBack = true;
    LMCore::Events::CoreEvents::SystemBackPressed.Raise();
    Frame(1, DT);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    // The event is static and outlives the pop-ups, so a listener left behind would be called for
    // a destroyed object.
    EXPECT_EQ(LMCore::Events::CoreEvents::SystemBackPressed.Count(), 0u) << "closed pop-ups stop listening";
}

TEST_F(PopUpTest, TheInformationPopUpOpensThroughTheFacadeAndItsButtonClosesIt) {
    gp::ui::Text* label = nullptr;
    // Follows the node names in the prefab: renaming Panel or Body there breaks this lookup, which
    // does not check for null.
    auto bodyOf = [](PopUpInfo* p) {
        return p->GetTransform()->Find("Panel/Body")->GetGameObject()->GetComponent<gp::ui::Text>();
    };
    // With no text the authored one stays.
    Umbrella::Instance().Core().ShowPopUpInfo(nullptr);
    PopUpInfo* plain = gp::FindObjectOfType<PopUpInfo>();
    ASSERT_TRUE(plain);
    const std::string authored = bodyOf(plain)->GetText();
    EXPECT_FALSE(authored.empty());
    plain->Close();
    // Enough frames for the outro, so the second pop-up starts from a count of 0.
    Frame(30, DT);
    ASSERT_EQ(PopUpBase::NumPopupsActive(), 0);

    int closed = 0;
    Umbrella::Instance().Core().ShowPopUpInfo([&] { ++closed; }, "Saved!");
    PopUpInfo* info = gp::FindObjectOfType<PopUpInfo>();
    ASSERT_TRUE(info);
    label = bodyOf(info);
    EXPECT_EQ(label->GetText(), "Saved!");
    EXPECT_TRUE(OnCanvasOnTop(info, canvas));
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    Frame(30, DT);  // the intro

    // Read only after the intro's frames, so that the rectangle is where the button comes to rest.
    const gp::ui::Rect ok = info->GetTransform()
                                ->Find("Panel/OK")
                                ->GetGameObject()
                                ->GetComponent<gp::ui::RectTransform>()
                                ->GetScreenRect();
    // The centre of the button: with x 100 and width 80 the press would land at 140.
    const gp::Vec2 at(ok.x + ok.width / 2, ok.y + ok.height / 2);
    // Press and release are queued at the same point and both handled in the next frame, which
    // makes one click.
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, at});
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, at});
    Frame(1, DT);
    EXPECT_EQ(closed, 0) << "the outro plays first";
    Frame(30, DT);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    // The count alone would not show it: the object itself must be gone as well.
    EXPECT_EQ(gp::FindObjectOfType<PopUpInfo>(), nullptr);
}

}  // namespace

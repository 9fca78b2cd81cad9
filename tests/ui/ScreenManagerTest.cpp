// The screen stack, run against the game's manager and against its twin in the template library.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "ui/LMUserInterface/ScreenManager.h"
#include "ui/ScreenManager.h"

namespace {

// Records the order in which screens are destroyed.
std::vector<std::string> s_destroyed;

// Sits on the Plain prefab, so every screen made from it leaves its object's name in the list when
// it is destroyed. The name is read at that moment, so one given after the push is the one
// recorded.
class DestroyProbe : public gp::Behaviour {
public:
    void OnDestroy() override { s_destroyed.push_back(GetGameObject()->GetName()); }
};

}  // namespace

GP_REFLECT(DestroyProbe) { t.Base<gp::Behaviour>(); }

namespace {

using gp::GameObject;
using gp::Ref;

// Ties a manager to the screen type it stacks, so one test body runs for both. ScreenType is the
// type name written into the prefab text; it is only declared here, so a new pair needs a
// specialisation of its own to link.
template <class TManager, class TScreen>
struct Pair {
    using Manager = TManager;
    using Screen = TScreen;
    static const char* ScreenType();
};
using GamePair = Pair<UI::ScreenManager, UI::Screen>;
using TwinPair = Pair<LMUserInterface::ScreenManager, LMUserInterface::Screen>;
template <>
const char* GamePair::ScreenType() {
    return "UI.Screen";
}
template <>
const char* TwinPair::ScreenType() {
    return "LMUserInterface.Screen";
}

template <class P>
class ScreenStackTest : public gp::test::EngineTest {
protected:
    using Manager = typename P::Manager;
    using Screen = typename P::Screen;

    // Each test starts with two prefabs on disk, a scaled canvas and a manager that has been given
    // that canvas.
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        // The list outlives a single test, so names left by an earlier one would be counted here.
        s_destroyed.clear();
        m_assets.Write("resources/Screens/Plain.prefab.json",
                       std::string(R"({"objects": [{"name": "Plain", "components": [
                           {"type": "RectTransform"}, {"type": "DestroyProbe"}, {"type": ")") +
                           P::ScreenType() + R"("}]}]})");
        // Loads well but has no screen on its root, for the cases that must be refused with a
        // missing reference.
        m_assets.Write("resources/Screens/NoScreen.prefab.json",
                       R"({"objects": [{"name": "NoScreen", "components": [{"type": "RectTransform"}]}]})");
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<gp::ui::RectTransform>();
        go->AddComponent<gp::ui::CanvasScaler>();
        canvas = go->AddComponent<gp::ui::Canvas>();
        stack = Manager::Instance();
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(stack, nullptr);
        stack->SetRootCanvas(canvas);
    }

    // A fresh manager (the next Instance read makes one) over an empty canvas.
    void Reset() {
        // Destroyed at once and not at the end of the frame, so the Instance call below cannot
        // hand back the old manager.
        gp::Object::DestroyImmediate(stack->GetGameObject());
        // Relies on DestroyImmediate taking the child off the canvas at once; with a deferred
        // destroy the count would not fall and the loop would not end.
        while (ChildCount() > 0)
            gp::Object::DestroyImmediate(canvas->GetTransform()->GetChild(0)->GetGameObject());
        stack = Manager::Instance();
        stack->SetRootCanvas(canvas);
        // Comes last, so names recorded by the teardown above do not reach the next case.
        s_destroyed.clear();
    }
    // The screen on the loaded prefab itself, not an instance, for the calls that take a template.
    Screen* Template() const { return gp::Resources::Load("Screens/Plain")->GetComponent<Screen>(); }

    // Pushes a fresh screen and names it, so the destroy order can be read back.
    Screen* Push(const std::string& name, bool pushBehind = false) {
        Screen* s = stack->PushScreen("Screens/Plain", pushBehind);
        s->GetGameObject()->SetName(name);
        return s;
    }
    // Raw pointers from the bottom of the stack to the current screen, so a test can compare them
    // with a plain list.
    std::vector<Screen*> Stack() const {
        std::vector<Screen*> out;
        for (const Ref<Screen>& s : stack->GetScreenStack()) out.push_back(s.Get());
        return out;
    }
    int ChildCount() const { return canvas->GetTransform()->GetChildCount(); }
    static bool Active(Screen* s) { return s->GetGameObject()->IsActiveSelf(); }
    // Ask this between the destroy call and the end of the frame; after that the pointer no longer
    // leads to a live object.
    static bool Gone(Screen* s) { return s->GetGameObject()->IsDestroyPending(); }

    gp::ui::Canvas* canvas = nullptr;
    // Reset replaces this pointer, so a copy taken before a Reset must not be used after it.
    Manager* stack = nullptr;
};

using Pairs = ::testing::Types<GamePair, TwinPair>;
// Makes the runs read as ScreenStackTest/UI and ScreenStackTest/LMUserInterface, where gtest would
// otherwise number them 0 and 1.
class PairNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, GamePair> ? "UI" : "LMUserInterface";
    }
};
TYPED_TEST_SUITE(ScreenStackTest, Pairs, PairNames);

// The typed tests reach fixture members through this->, because the base class depends on the type
// parameter and a bare name would not be looked up in it.
TYPED_TEST(ScreenStackTest, PushCoversThePreviousScreenAndKeepsIt) {
    EXPECT_EQ(this->stack->GetCurrentScreen(), nullptr) << "an empty stack has no current screen";
    auto* first = this->Push("first");
    EXPECT_EQ(this->Stack(), std::vector({first}));
    EXPECT_EQ(this->stack->GetCurrentScreen(), first);
    EXPECT_TRUE(this->Active(first));
    EXPECT_EQ(first->GetTransform()->GetParent(), this->canvas->GetTransform());

    auto* second = this->Push("second");
    EXPECT_EQ(this->Stack(), std::vector({first, second}));
    EXPECT_EQ(this->stack->GetScreenStackCount(), 2);
    EXPECT_FALSE(this->Active(first)) << "covered: inactive, still on the stack";
    EXPECT_TRUE(this->Active(second));
    // Destroys are carried out at the end of a frame, so one has to pass before the checks below
    // mean anything.
    this->Frame();
    EXPECT_TRUE(Ref<GameObject>(first->GetGameObject())) << "a covered screen is not destroyed";
    EXPECT_TRUE(s_destroyed.empty());
}

// The children start as under 0, prev 1, over 2. Pushed behind, the new screen takes 1 and prev
// moves to 2; pushed on top, it gets 3 and prev stays at 1.
TYPED_TEST(ScreenStackTest, PushBehindTakesThePreviousScreensDrawPlace) {
    for (const bool pushBehind : {true, false}) {
        SCOPED_TRACE(pushBehind ? "behind" : "on top");
        auto* under = gp::ui::RectTransform::Create("under", this->canvas->GetTransform());
        auto* prev = this->Push("prev");
        gp::ui::RectTransform::Create("over", this->canvas->GetTransform());  // prev is not the last child
        // Read before the push, since pushing behind moves prev.
        const int prevIndex = prev->GetTransform()->GetSiblingIndex();
        auto* pushed = this->Push("pushed", pushBehind);
        const int last = this->ChildCount() - 1;
        EXPECT_EQ(pushed->GetTransform()->GetSiblingIndex(), pushBehind ? prevIndex : last);
        EXPECT_EQ(prev->GetTransform()->GetSiblingIndex(), pushBehind ? prevIndex + 1 : prevIndex);
        EXPECT_EQ(under->GetTransform()->GetSiblingIndex(), 0);
        // Empties the canvas, so under is child 0 again in the second round.
        this->Reset();
    }
}

TYPED_TEST(ScreenStackTest, ReplaceSwapsTheTopAndDestroysItAtTheEndOfTheFrame) {
    auto* old = this->Push("old");
    auto* replaced = this->stack->ReplaceScreen("Screens/Plain", false);
    EXPECT_EQ(this->Stack(), std::vector({replaced}));
    EXPECT_FALSE(this->Active(old));
    EXPECT_TRUE(this->Gone(old)) << "destroyed by the replace, carried out at the end of the frame";
    EXPECT_TRUE(this->stack->GetScreensToDestory().empty());
    // The raw pointer dangles once the frame has run, while a Ref to a destroyed object reads as
    // null.
    Ref<GameObject> oldObject = old->GetGameObject();
    this->Frame();
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(s_destroyed, std::vector<std::string>({"old"}));

    // With pushBehind the new screen draws where the old one did.
    gp::ui::RectTransform::Create("over", this->canvas->GetTransform());
    const int index = replaced->GetTransform()->GetSiblingIndex();
    auto* behind = this->stack->ReplaceScreen("Screens/Plain", true);
    EXPECT_EQ(behind->GetTransform()->GetSiblingIndex(), index);
}

// The level is the number of screens kept at the bottom. With three screens and level 1, s2 and
// then s1 go, s0 stays and the new screen lands on it.
TYPED_TEST(ScreenStackTest, ReplaceAtAStackLevelCutsTheStackDownTopFirst) {
    struct Case {
        // At least one screen, because the test reads pushed.back().
        int screens, level;
        std::vector<std::string> destroyed;  // in order
        std::vector<std::string> stackAfter;
    };
    const Case cases[] = {
        {3, 1, {"s2", "s1"}, {"s0", "new"}},
        {3, 0, {"s2", "s1", "s0"}, {"new"}},  // what ReplaceAllScreens does
        {2, 5, {}, {"s0", "s1", "new"}},      // fewer than the level: a plain push
        {2, 2, {}, {"s0", "s1", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screens << " screens, level " << c.level);
        std::vector<typename TestFixture::Screen*> pushed;
        for (const char* name : {"s0", "s1", "s2"}) {
            // Takes the first names up to the wanted number, so a case of two screens skips s2.
            if (static_cast<int>(pushed.size()) < c.screens) pushed.push_back(this->Push(name));
        }
        // Checked before the frame below, which destroys this screen whenever the level is under
        // the number of screens.
        auto* oldTop = pushed.back();
        auto* created = this->stack->ReplaceScreenAtStackLevel(this->Template(), c.level);
        created->GetGameObject()->SetName("new");
        EXPECT_EQ(this->stack->GetCurrentScreen(), created);
        EXPECT_EQ(created->GetTransform()->GetSiblingIndex(), this->ChildCount() - 1)
            << "always drawn on top";
        EXPECT_TRUE(this->Active(created));
        EXPECT_FALSE(this->Active(oldTop)) << "the old top is the one the swap switches off";
        std::vector<std::string> names;
        for (auto* s : this->Stack()) names.push_back(s->GetGameObject()->GetName());
        EXPECT_EQ(names, c.stackAfter);
        this->Frame();
        EXPECT_EQ(s_destroyed, c.destroyed);
        // At level 0 the frame has destroyed the bottom screen and pushed[0] dangles; from level 1
        // up it is still on the stack.
        if (c.level >= 1) {
            EXPECT_FALSE(this->Active(pushed[0])) << "the bottom screen stays covered";
        }
        this->Reset();
    }
}

TYPED_TEST(ScreenStackTest, PopReturnsToTheScreenBelowAndShowsItAgain) {
    auto* bottom = this->Push("bottom");
    auto* top = this->Push("top");
    this->stack->PopScreen();
    EXPECT_EQ(this->Stack(), std::vector({bottom}));
    EXPECT_TRUE(this->Active(bottom)) << "the uncovered screen is visible again";
    EXPECT_FALSE(this->Active(top));
    this->Frame();
    EXPECT_EQ(s_destroyed, std::vector<std::string>({"top"}));

    // The screens' own handlers pop too.
    for (auto handler : {&TestFixture::Screen::OnBackPressed, &TestFixture::Screen::OnBlackClicked}) {
        // Brings the stack back to two screens for each handler, since popping the last one is
        // refused.
        auto* covering = this->Push("covering");
        (covering->*handler)();
        EXPECT_EQ(this->Stack(), std::vector({bottom}));
    }
}

TYPED_TEST(ScreenStackTest, RefusedOperationsChangeNothingAndMakeNothing) {
    using Screen = typename TestFixture::Screen;
    // The lambdas below capture this local by reference, so they must not outlive the test body.
    auto* stack = this->stack;
    struct Case {
        const char* what;
        // The stack is filled up to this number but not emptied between cases, so the cases with 0
        // have to stand before those with 1.
        int screensBefore;
        std::function<void()> call;
        bool missingReference;  // else an index error
    };
    // A wrong depth or level gives an index error; a missing prefab, component or template gives a
    // missing reference.
    const std::vector<Case> cases = {
        {"replace on an empty stack", 0, [&] { stack->ReplaceScreen("Screens/Plain", false); }, false},
        {"replace all on an empty stack", 0, [&] { stack->ReplaceAllScreens("Screens/Plain"); }, false},
        {"replace at a level on an empty stack", 0,
         [&] { stack->ReplaceScreenAtStackLevel("Screens/Plain", 0); }, false},
        {"pop on an empty stack", 0, [&] { stack->PopScreen(); }, false},
        {"pop of the last screen", 1, [&] { stack->PopScreen(); }, false},
        {"negative level", 1, [&] { stack->ReplaceScreenAtStackLevel("Screens/Plain", -1); }, false},
        {"no resource", 1, [&] { stack->PushScreen("Screens/Missing", false); }, true},
        {"no Screen on the root", 1, [&] { stack->PushScreen("Screens/NoScreen", false); }, true},
        {"replace without a Screen on the root", 1, [&] { stack->ReplaceScreen("Screens/NoScreen", false); },
         true},
        {"a none template", 1, [&] { stack->PushScreen(static_cast<Screen*>(nullptr), false); }, true},
    };
    gp::test::LogCapture log;  // the missing resource is logged by the loader
    // Loaded templates are objects too; load them first so that only instances would count.
    gp::Resources::Load("Screens/Plain");
    gp::Resources::Load("Screens/NoScreen");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (this->stack->GetScreenStackCount() < c.screensBefore) this->Push("s");
        // These readings come after the fill and just before the call, so a difference can only
        // come from the refused call.
        const auto before = this->Stack();
        const int children = this->ChildCount();
        const auto liveObjects = gp::ObjectTable::LiveCount();
        if (c.missingReference) {
            EXPECT_THROW(c.call(), gp::MissingReferenceError);
        } else {
            EXPECT_THROW(c.call(), gp::IndexError);
        }
        EXPECT_EQ(this->Stack(), before);
        EXPECT_EQ(this->ChildCount(), children);
        // Also catches an instance that was made but not put under the canvas, which the child
        // count would miss.
        EXPECT_EQ(gp::ObjectTable::LiveCount(), liveObjects) << "nothing was instantiated";
        // With no screens there is no top to look at, and back() on an empty list is undefined.
        if (!before.empty()) {
            EXPECT_TRUE(this->Active(before.back()));
        }
    }
}

TYPED_TEST(ScreenStackTest, WithoutARootCanvasNothingIsPushed) {
    using Manager = typename TestFixture::Manager;
    // A manager whose canvas has gone reads as having none.
    gp::Object::DestroyImmediate(this->canvas->GetGameObject());
    // Still holds the canvas given to it in SetUp, now destroyed, which GetCanvas must report as
    // null and not as a dead pointer.
    Manager* stack = this->stack;
    EXPECT_EQ(stack->GetCanvas(), nullptr);
    EXPECT_THROW(stack->PushScreen("Screens/Plain", false), gp::MissingReferenceError);
    EXPECT_EQ(stack->GetScreenStackCount(), 0);
    EXPECT_THROW(stack->GetCanvasRefResolution(), gp::MissingReferenceError);
}

TYPED_TEST(ScreenStackTest, CanvasFactsComeFromTheCanvasAndItsScaler) {
    auto* scaler = this->canvas->GetGameObject()->template GetComponent<gp::ui::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 2340});
    EXPECT_EQ(this->stack->GetCanvas(), this->canvas);
    EXPECT_EQ(this->stack->GetCanvasRefResolution(), gp::Vec2(1080, 2340));
    // Half the reference size on both axes, so the scale is 0.5 however width and height are
    // weighed, and 540 / 0.5 by 1170 / 0.5 gives 1080 by 2340.
    gp::ui::Canvas::SetScreenSizeOverride({540, 1170});
    // No frame passes before the size is read, so the layout is brought up to date by hand.
    gp::ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(this->stack->GetCanvasResolution(), gp::Vec2(1080, 2340))
        << "the laid-out size in canvas units";

    // A canvas without a scaler has no reference resolution.
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<gp::ui::RectTransform>();
    this->stack->SetRootCanvas(bare->AddComponent<gp::ui::Canvas>());
    EXPECT_THROW(this->stack->GetCanvasRefResolution(), gp::MissingReferenceError);
}

// The twin keeps a stack of its own.
class TwinTest : public ScreenStackTest<GamePair> {};
// SetUp gives the canvas to the game's manager alone. If the two shared state, the twin would show
// one screen or a canvas here.
TEST_F(TwinTest, TheTwinHasItsOwnInstanceAndStack) {
    Push("game");
    auto* twin = LMUserInterface::ScreenManager::Instance();
    ASSERT_NE(twin, nullptr);
    // The two manager types are unrelated, so both are cast to their common base to be compared.
    EXPECT_NE(static_cast<gp::Object*>(twin), static_cast<gp::Object*>(stack));
    EXPECT_EQ(twin->GetScreenStackCount(), 0);
    EXPECT_EQ(twin->GetCanvas(), nullptr);
}

}  // namespace

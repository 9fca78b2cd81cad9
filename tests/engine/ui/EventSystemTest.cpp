// Hit tests, pointer down / up / click delivery, buttons and the selected object.
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestSupport.h"

namespace gp::ui {
namespace {

// Outlives a single test, so the fixture clears it in SetUp.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records the pointer events that reach its object.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    void OnPointerDown(const PointerEventData&) override { Events().push_back(GetName() + ".down"); }
    void OnPointerUp(const PointerEventData&) override { Events().push_back(GetName() + ".up"); }
    void OnPointerClick(const PointerEventData&) override { Events().push_back(GetName() + ".click"); }
};

// Reads the click count in its per-frame hook, as a game screen's neighbours would.
class FrameReader : public Behaviour {
public:
    void Update() override {
        // Keeps the click count as it stood in the Update of the frame with the press; -1 means
        // that no press was seen.
        if (Input::GetMouseButtonDown()) seenAtPress = clicks;
    }
    int clicks = 0;
    int seenAtPress = -1;
};

class EventSystemTest : public test::UITest {
protected:
    void SetUp() override {
        test::UITest::SetUp();
        Events().clear();
        // One pixel per canvas unit.
        canvas = MakeCanvas();
    }
    // Returns the events since the last call and empties the list, so each step is compared on its
    // own.
    std::vector<std::string> Take() {
        auto out = Events();
        Events().clear();
        return out;
    }
    // An image element with its lower left corner at `at`.
    Image* Box(Transform* parent, Vec2 at, Vec2 size, std::string name) {
        // The position counts from the parent's lower left corner: Deep at (0, 0) inside Panel at
        // (100, 100) covers (100, 100) to (200, 200) on the canvas.
        RectTransform* rt = test::Element(parent, {{0, 0}, {0, 0}, {0, 0}, at, size}, std::move(name));
        return rt->GetGameObject()->AddComponent<Image>();
    }
    // A miss becomes the text "none", so hits and misses can share one table of expected names.
    std::string HitAt(Vec2 p) {
        Graphic* g = EventSystem::Raycast(p);
        return g ? g->GetGameObject()->GetName() : "none";
    }

    Canvas* canvas = nullptr;
};

using V = std::vector<std::string>;

TEST_F(EventSystemTest, RaycastFindsTheTopmostActiveHitTakingGraphic) {
    Transform* root = canvas->GetTransform();
    // Back fills the whole canvas, so an element that is passed over shows up as Back and not as a
    // miss.
    Image* back = Box(root, {0, 0}, {1080, 1920}, "Back");
    Image* panel = Box(root, {100, 100}, {400, 400}, "Panel");  // later sibling: over Back
    Box(panel->GetTransform(), {0, 0}, {100, 100}, "Deep");     // child: over Panel
    Box(panel->GetTransform(), {200, 200}, {100, 100}, "NoHits")->SetRaycastTarget(false);
    Box(root, {600, 600}, {100, 100}, "Hidden")->GetGameObject()->SetActive(false);
    Box(root, {600, 800}, {100, 100}, "Off")->SetEnabled(false);
    Image* clear = Box(root, {800, 800}, {100, 100}, "Clear");
    clear->SetColor(Color::Clear());  // invisible hit areas still take hits

    Canvas* overlay = MakeCanvas({1080, 1920}, 0, "Overlay");
    overlay->SetSortingOrder(5);
    Box(overlay->GetTransform(), {0, 1800}, {100, 100}, "OnTop");
    // This canvas is made last but has the lowest sorting order, so the result shows that the
    // sorting order decides between canvases, not the order of creation.
    Canvas* under = MakeCanvas({1080, 1920}, 0, "Under");
    under->SetSortingOrder(-5);
    Box(under->GetTransform(), {0, 1700}, {100, 100}, "Beneath");

    // clang-format off
    const struct {
        // Panel spans 100 to 500 on both axes, so (450, 450) hits it outside its children, and
        // (350, 350) hits it through NoHits. The point (1100, 50) lies to the right of the
        // canvases, which are 1080 wide.
        Vec2 at;
        const char* expected;
    } cases[] = {
        {{50, 50}, "Back"},        {{150, 150}, "Deep"},     {{450, 450}, "Panel"},
        {{350, 350}, "Panel"},     {{650, 650}, "Back"},     {{650, 850}, "Back"},
        {{850, 850}, "Clear"},     {{50, 1850}, "OnTop"},    {{50, 1750}, "Back"},
        {{1100, 50}, "none"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(HitAt(c.at), c.expected) << c.at.x << ", " << c.at.y;
    // Beneath spans (0, 1700) to (100, 1800), but Back covered it until now.
    back->SetRaycastTarget(false);
    EXPECT_EQ(HitAt({50, 1750}), "Beneath") << "a lower canvas shows through where nothing above takes hits";

    panel->GetGameObject()->SetActive(false);
    // Panel and Deep are both out, and Back no longer takes hits, so nothing is left at this
    // point.
    EXPECT_EQ(HitAt({150, 150}), "none") << "children of an inactive object are gone too";
}

TEST_F(EventSystemTest, DownUpAndClickFollowThePress) {
    Transform* root = canvas->GetTransform();
    Image* a = Box(root, {0, 0}, {100, 100}, "A");
    a->GetGameObject()->AddComponent<Recorder>();
    Image* b = Box(root, {200, 0}, {100, 100}, "B");
    b->GetGameObject()->AddComponent<Recorder>();
    Box(a->GetTransform(), {10, 10}, {20, 20}, "Label");  // no handler: bubbles to A

    // The release position counts only when sameFrame is false; a tap is given just the press
    // position.
    struct Step {
        const char* name;
        Vec2 press, release;
        bool sameFrame;
        // The up event goes to the object that took the press, wherever the release lands. A click
        // follows only if the release is over that object too, so (50, 50) to (250, 50) gives
        // A.down and A.up and nothing for B.
        V expected;
    };
    // clang-format off
    const Step steps[] = {
        {"press and release on A", {50, 50}, {60, 60}, false, {"A.down", "A.up", "A.click"}},
        {"a tap in one frame", {50, 50}, {50, 50}, true, {"A.down", "A.up", "A.click"}},
        {"press on A, release on B: up to A, no click", {50, 50}, {250, 50}, false, {"A.down", "A.up"}},
        {"press on A, release on nothing", {50, 50}, {500, 500}, false, {"A.down", "A.up"}},
        {"a child without handlers bubbles to its parent", {15, 15}, {15, 15}, false, {"A.down", "A.up", "A.click"}},
        {"press on nothing, release on B: nothing", {500, 500}, {250, 50}, false, {}},
    };
    // clang-format on
    for (const Step& s : steps) {
        if (s.sameFrame) {
            Tap(s.press);
        } else {
            Press(s.press);
            Release(s.release);
        }
        EXPECT_EQ(Take(), s.expected) << s.name;
    }
}

TEST_F(EventSystemTest, ReleaseAndNewPressInOneFrameEndTheOldPressFirst) {
    Image* a = Box(canvas->GetTransform(), {0, 0}, {100, 100}, "A");
    a->GetGameObject()->AddComponent<Recorder>();
    Press({50, 50});
    // Both events reach the same Frame() and have to be handled in the order of the queue: the
    // release completes the first press with up and click before the second press sends its down.
    Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, {50, 50}});
    Input::QueuePointerEvent({PointerEvent::Kind::PRESS, {50, 50}});
    Frame();
    EXPECT_EQ(Take(), (V{"A.down", "A.up", "A.click", "A.down"}));
    // The second press has not been released, so A still counts as pressed.
    EXPECT_EQ(EventSystem::GetPressedGameObject(), a->GetGameObject());
}

TEST_F(EventSystemTest, ButtonsClickTintAndSelectOnlyWhenInteractable) {
    Image* image = Box(canvas->GetTransform(), {0, 0}, {200, 100}, "Button");
    auto* button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    // The colours are read from the button, so the test does not depend on what the default
    // palette is.
    const ColorBlock colors = button->GetColors();

    Press({50, 50});
    EXPECT_EQ(image->GetTint(), colors.m_pressedColor) << "pressed look while held";
    EXPECT_EQ(EventSystem::GetCurrentSelectedGameObject(), image->GetGameObject());
    Release({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->GetTint(), colors.m_normalColor);
    EXPECT_EQ(EventSystem::GetCurrentSelectedGameObject(), image->GetGameObject())
        << "selection outlasts the press";

    Tap({500, 500});
    EXPECT_EQ(EventSystem::GetCurrentSelectedGameObject(), nullptr) << "a press on empty space clears it";

    button->SetInteractable(false);
    // Gives the button a frame to take up the new state before its tint is read.
    Frame();
    EXPECT_EQ(image->GetTint(), colors.m_disabledColor);
    Press({50, 50});
    EXPECT_EQ(image->GetTint(), colors.m_disabledColor) << "no pressed look";
    EXPECT_EQ(EventSystem::GetCurrentSelectedGameObject(), nullptr) << "not selected";
    Release({50, 50});
    EXPECT_EQ(clicks, 1) << "no click";

    button->SetInteractable(true);
    Frame();
    EXPECT_EQ(image->GetTint(), colors.m_normalColor);
    // Disabling the component goes further than making it non-interactable: it no longer takes
    // part in pointer events, though the image under it stays enabled.
    button->SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1) << "a disabled button neither clicks nor takes the press";
}

TEST_F(EventSystemTest, NonInteractableButtonStillShieldsWhatIsBehindIt) {
    Image* behind = Box(canvas->GetTransform(), {0, 0}, {300, 300}, "Behind");
    behind->GetGameObject()->AddComponent<Recorder>();
    // The button is a later sibling and so lies over the corner of Behind. At (50, 50) it takes
    // the press and does nothing with it; (200, 200) is outside its 100 by 100 area and reaches
    // Behind.
    Image* image = Box(canvas->GetTransform(), {0, 0}, {100, 100}, "Button");
    image->GetGameObject()->AddComponent<Button>()->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(Take(), V{});
    Tap({200, 200});
    EXPECT_EQ(Take(), (V{"Behind.down", "Behind.up", "Behind.click"}));
}

TEST_F(EventSystemTest, ClicksAreCountedBeforeAnyPerFrameHookSeesThePress) {
    Image* image = Box(canvas->GetTransform(), {0, 0}, {100, 100}, "Button");
    auto* button = image->GetGameObject()->AddComponent<Button>();
    auto* reader = GameObject::Create("Reader")->AddComponent<FrameReader>();
    Frame();  // the reader's Start
    button->OnClick().AddListener([reader] { ++reader->clicks; });
    Tap({50, 50});
    // The click raises the count to 1 before Update reads it in the same frame. If pointer events
    // were handled after Update, the reader would see 0.
    EXPECT_EQ(reader->seenAtPress, 1);
}

TEST_F(EventSystemTest, ObjectsDestroyedOrHiddenMidPressGetNothingAndNothingBreaks) {
    Image* a = Box(canvas->GetTransform(), {0, 0}, {100, 100}, "A");
    a->GetGameObject()->AddComponent<Recorder>();
    Press({50, 50});
    // The press is still held when its target goes. The release then finds no receiver, so neither
    // up nor click is recorded and the pressed object reads null.
    Object::DestroyImmediate(a->GetGameObject());
    Release({50, 50});
    EXPECT_EQ(Take(), V{"A.down"});
    EXPECT_EQ(EventSystem::GetPressedGameObject(), nullptr);

    Image* b = Box(canvas->GetTransform(), {0, 0}, {100, 100}, "B");
    b->GetGameObject()->AddComponent<Recorder>();
    Press({50, 50});
    // Here the object still exists but is inactive when the release comes, which is enough to lose
    // both the up and the click.
    b->GetGameObject()->SetActive(false);
    Release({50, 50});
    EXPECT_EQ(Take(), V{"B.down"}) << "an inactive object receives no up";

    // A handler that destroys its own button in the click.
    b->GetGameObject()->SetActive(true);
    // Takes the recorder off, so the Button is the only handler left on the object for the tap
    // below.
    Object::DestroyImmediate(b->GetGameObject()->GetComponent<Recorder>());
    auto* button = b->GetGameObject()->AddComponent<Button>();
    // Captured as a handle and not as a raw pointer, so it can still be tested after the object is
    // gone.
    const Ref<GameObject> go = b->GetGameObject();
    // The listener belongs to the very button it destroys, so the dispatch has to cope with its
    // own list going away during the call.
    button->OnClick().AddListener([go] { Object::DestroyImmediate(go.Get()); });
    Tap({50, 50});
    EXPECT_FALSE(go) << "gone, and the dispatch survived it";
}

}  // namespace
}  // namespace gp::ui

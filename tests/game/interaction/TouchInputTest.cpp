// Swipes, steering, the touch area, the pointer in screen widths and event forwarding, driven by
// the engine's pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/interaction/EventPropagator.h"
#include "game/interaction/InfinityControls.h"
#include "game/interaction/InputExtension.h"
#include "game/interaction/SwipeDetector.h"
#include "game/interaction/TouchArea.h"
#include "tests/support/EngineFixture.h"

namespace {

using Kind = gp::PointerEvent::Kind;

class TouchInputTest : public gp::test::EngineTest {
protected:
    // Positions are in pixels, with y growing upwards. The event waits in the queue until the next
    // Frame().
    void Pointer(Kind kind, gp::Vec2 at) { gp::Input::QueuePointerEvent({kind, at}); }
};

// Kept at namespace scope so that listeners without captures can write to it. It outlives a test,
// so a test that uses it clears it first.
std::vector<std::string> s_heard;
void Heard(const std::string& what) { s_heard.push_back(what); }

}  // namespace

TEST(SwipeDetector, FastLongStrokesNearAnAxisAreSwipes) {
    using S = SwipeDetector::Swipe;
    SwipeDetector detector;  // the defaults: 45 degrees, 60 px, 1500 px/s
    auto toward = [](float degrees, float length) {
        // Degrees to radians, at 57.29578 degrees to the radian. The unit vector is then scaled to
        // the stroke's length in pixels.
        const float r = degrees / 57.29578f;
        return gp::Vec2(std::cos(r), std::sin(r)) * length;
    };
    // A swipe must pass both the length and the speed limit. 100 px in 0.05 s is 2000 px/s and
    // passes; in 0.1 s it is 1000 px/s and fails; 50 px in 0.001 s is 50000 px/s but too short.
    // The 50 and 40 degree strokes lie on either side of the 45 degree limit between vertical and
    // horizontal.
    const struct {
        const char* what;
        gp::Vec2 delta;
        float seconds;
        S swipe;
    } cases[] = {
        {"100 px right in 0.05 s", {100, 0}, 0.05f, S::LEFT},  // the horizontal pair is crossed
        {"100 px right in 0.1 s is too slow", {100, 0}, 0.1f, S::NONE},
        {"100 px left, fast", {-100, 0}, 0.05f, S::RIGHT},
        {"50 px, however fast", {50, 0}, 0.001f, S::NONE},
        {"60 px is not longer than 60", {60, 0}, 0.001f, S::NONE},
        {"up at 50 degrees", toward(50, 100), 0.01f, S::UP},
        {"right at 40 degrees", toward(40, 100), 0.01f, S::LEFT},
        {"down", {0, -100}, 0.01f, S::DOWN},
        {"no time at all", {100, 0}, 0, S::NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(detector.Classify(c.delta, c.seconds), c.swipe) << c.what;
}

TEST_F(TouchInputTest, AStrokeOfThePointerFiresTheSwipeList) {
    auto* detector = gp::GameObject::Create("Swipe")->AddComponent<SwipeDetector>();
    s_heard.clear();
    detector->OnSwipeLeft().AddListener([] { Heard("left"); });
    // This listener is there to catch the second stroke, which is long enough and points up but
    // must not fire.
    detector->OnSwipeUp().AddListener([] { Heard("up"); });
    Pointer(Kind::PRESS, {100, 300});
    Frame(1);
    Pointer(Kind::MOVE, {200, 300});
    Frame(1);
    Pointer(Kind::RELEASE, {300, 300});
    // 200 px in 2/60 s is 6000 px/s, well above the limit. The stroke runs right and fires the
    // left list.
    Frame(1);  // 200 px in two frames of 1/60 s
    Pointer(Kind::PRESS, {100, 300});
    Pointer(Kind::RELEASE, {100, 600});
    Frame(1);  // pressed and released in one frame: no time, no swipe
    EXPECT_EQ(s_heard, std::vector<std::string>{"left"});
}

TEST_F(TouchInputTest, DraggingSteersTheBodyAndInvertFlipsIt) {
    for (const auto direction :
         {InfinityControls::Direction::NON_INVERT, InfinityControls::Direction::INVERT}) {
        gp::GameObject* go = gp::GameObject::Create("Ship");
        // The object stays inactive until both fields have been written, so the controls do not
        // first run with their default settings.
        go->SetActive(false);
        auto* body = go->AddComponent<gp::Rigidbody>();
        body->SetUseGravity(false);
        auto* controls = go->AddComponent<InfinityControls>();
        // The fields are reached by name through reflection. The casts are unchecked, so each type
        // must match the field's own.
        const gp::TypeInfo* info = gp::TypeRegistry::Get<InfinityControls>();
        *static_cast<InfinityControls::Direction*>(info->FindField("m_direction")->access(controls)) =
            direction;
        *static_cast<bool*>(info->FindField("m_setLookAt")->access(controls)) = true;
        go->SetActive(true);

        Pointer(Kind::PRESS, {270, 400});
        Frame(1);
        Pointer(Kind::MOVE, {370, 400});  // right
        // No new events arrive in these frames: a pointer that is held still keeps pushing, and
        // the body has time to turn.
        Frame(10);
        // The 100 px drag is reported as a unit direction, the same in both modes. Inversion shows
        // only in the body's velocity and facing.
        EXPECT_NEAR(controls->GetMoveDirecrtion().x, 1, 1e-5);
        const float sign = direction == InfinityControls::Direction::INVERT ? -1.0f : 1.0f;
        EXPECT_GT(body->GetVelocity().x * sign, 0) << "pushed towards world " << (sign > 0 ? "+x" : "-x");
        EXPECT_NEAR(body->GetVelocity().z, 0, 1e-6);
        EXPECT_GT(go->GetTransform()->Forward().x * sign, 0.9f) << "and turned to face it";
        Pointer(Kind::RELEASE, {370, 400});
        Frame(1);
        EXPECT_EQ(controls->GetMoveDirecrtion(), gp::Vec3(0)) << "letting go stops the push";
        // Removed at once, so that the first ship does not react to the pointer events meant for
        // the second.
        gp::Object::DestroyImmediate(go);
    }
}

TEST_F(TouchInputTest, TheTouchAreaAnnouncesDownAndUpOnItsElement) {
    gp::GameObject* canvas = gp::GameObject::Create("Canvas");
    canvas->AddComponent<gp::ui::RectTransform>();
    canvas->AddComponent<gp::ui::Canvas>();
    gp::GameObject* area = gp::GameObject::Create("Area", canvas->GetTransform());
    auto* rect = area->AddComponent<gp::ui::RectTransform>();
    // Anchors from (0, 0) to (1, 0.5) with no size delta make the area fill the lower half of the
    // canvas, so y = 100 is on it and y = 900 is above.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 0.5f});
    rect->SetSizeDelta({0, 0});
    area->AddComponent<gp::ui::Image>();
    area->AddComponent<TouchArea>();
    static std::vector<TouchArea::PressType> presses;
    presses.clear();
    // The plus sign turns the lambda into a plain function pointer, so the same value can be given
    // to Subscribe and Unsubscribe. Such a lambda cannot capture, hence the static vector.
    auto listen = +[](TouchArea::PressType p) { presses.push_back(p); };
    TouchArea::Input.Subscribe(listen);
    Pointer(Kind::PRESS, {100, 100});  // on it
    Frame(1);
    Pointer(Kind::RELEASE, {100, 900});  // up goes to the element that took the down
    Frame(1);
    Pointer(Kind::PRESS, {100, 900});  // above it
    Pointer(Kind::RELEASE, {100, 900});
    Frame(1);
    // The event is static and would otherwise keep the listener after the test. It also leaves the
    // list empty for the last call below.
    TouchArea::Input.Unsubscribe(listen);
    EXPECT_EQ(presses,
              (std::vector<TouchArea::PressType>{TouchArea::PressType::DOWN, TouchArea::PressType::UP}));
    TouchArea::SendInputEvent(TouchArea::PressType::DOWN);  // no subscribers: nothing happens
}

TEST_F(TouchInputTest, ThePointerInScreenWidthsAndForwardedEvents) {
    // The expected values depend on this width: 270 / 540 = 0.5 and 960 / 540 = 1.78, so y can
    // exceed 1.
    ASSERT_EQ(gp::Screen::Width(), 540);
    Pointer(Kind::MOVE, {270, 960});
    Frame(1);
    const gp::Vec2 p = InputExtension::unescaledMousePosition();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 960.0f / 540.0f) << "y in widths too";

    auto* propagator = gp::GameObject::Create("Relay")->AddComponent<EventPropagator>();
    static int forwarded = 0;
    forwarded = 0;
    propagator->Event().AddListener([] { ++forwarded; });
    // A true result shows that the method was found by name; the counter then shows that the event
    // was passed on exactly once.
    EXPECT_TRUE(gp::InvokeMethod(propagator, "PropagateEvent", {}))
        << "callable by name, as an event list calls it";
    EXPECT_EQ(forwarded, 1);
}

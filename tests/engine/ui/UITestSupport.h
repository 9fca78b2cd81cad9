/*
 * Gives UI tests a screen of known size, a way to build canvases and elements in code, and pointer
 * input that is handled by the time a call returns. A test derives from UITest, calls MakeCanvas,
 * hangs elements under its transform with Element or Stretched, and compares the results with
 * RectNear. Pointer events are queued and then a frame is run to deliver them.
 */
#pragma once
// A started engine with a fixed screen size, a canvas factory, element builders and the pointer.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace gp::ui::test {

// Returns a result rather than a bool, so EXPECT_TRUE prints both rectangles on failure. Each of
// the four values is compared on its own, and a NaN fails because its comparison is false.
inline ::testing::AssertionResult RectNear(const Rect& actual, const Rect& expected,
                                           float tolerance = 0.01f) {
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
        std::abs(actual.width - expected.width) <= tolerance &&
        std::abs(actual.height - expected.height) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.width << " x " << actual.height
           << ") is not (" << expected.x << ", " << expected.y << ", " << expected.width << " x "
           << expected.height << ")";
}

// Callers fill this by position, and the fields are all Vec2, so a changed order would still
// compile and quietly misplace elements.
struct ElementLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    // Passed on as the size delta, so it is added to the span of the anchors: with anchors at the
    // parent's corners, zero means exactly the parent's size.
    Vec2 size{100, 100};
};

inline RectTransform* Element(Transform* parent, const ElementLayout& layout, std::string name = "Element") {
    RectTransform* rt = RectTransform::Create(std::move(name), parent);
    rt->SetAnchors(layout.anchorMin, layout.anchorMax);
    rt->SetPivot(layout.pivot);
    rt->SetAnchoredPosition(layout.position);
    rt->SetSizeDelta(layout.size);
    return rt;
}

// Fills its parent.
inline RectTransform* Stretched(Transform* parent, std::string name = "Element") {
    return Element(parent, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, std::move(name));
}

class UITest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        // With the default canvas reference this gives a scale of 1, so one canvas unit is one
        // screen unit.
        Canvas::SetScreenSizeOverride({1080, 1920});
    }

    // A canvas at a reference resolution, matching the width by default.
    Canvas* MakeCanvas(Vec2 reference = {1080, 1920}, float match = 0, std::string name = "Canvas") {
        GameObject* go = GameObject::Create(std::move(name));
        go->AddComponent<RectTransform>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->SetReferenceResolution(reference);
        // With match 0 only the width sets the scale: a 540-wide screen against 1080 gives 0.5.
        scaler->SetMatchWidthOrHeight(match);
        return go->AddComponent<Canvas>();
    }

    void Press(Vec2 at) {
        Input::QueuePointerEvent({PointerEvent::Kind::PRESS, at});
        Frame();
    }
    void Release(Vec2 at) {
        Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, at});
        Frame();
    }
    // Both events are delivered in one frame, so the pressed state cannot be observed from the
    // test; use Press and Release for that.
    void Tap(Vec2 at) {
        Input::QueuePointerEvent({PointerEvent::Kind::PRESS, at});
        Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, at});
        Frame();
    }
};

}  // namespace gp::ui::test

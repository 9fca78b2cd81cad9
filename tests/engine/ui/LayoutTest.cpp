// Canvas scaling, rectangles from anchors and pivots, and the vertical layout group.
#include <cmath>

#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UITestSupport.h"

namespace gp::ui {
namespace {

using test::ElementLayout;
using test::RectNear;

// Checks layout geometry by comparing computed rectangles with ones worked out by hand. The
// element tests build a canvas and its children through the test support, call
// Canvas::ForceUpdateCanvases and then read GetCanvasRect; that forced update has to come between
// a change and its check. Canvas rectangles are in canvas units with the origin at the lower left
// and y pointing up, and screen rectangles are the same numbers times the scale factor. The layout
// group tests share a fixture that rebuilds the group with fresh rows and reads their rectangles
// back after an update.
class LayoutTest : public test::UITest {};

// The scaler needs no canvas here, since ComputeScaleFactor takes the screen size as an argument.
// The expected values rest on its default reference of 1080 x 1920: a 2160 x 960 screen has a
// width ratio of 2 and a height ratio of 0.5.
TEST(CanvasScalerTest, ScaleFactorForScreenAndMatch) {
    using Mode = CanvasScaler::ScreenMatchMode;
    // A match of 0 takes the width ratio and 1 the height ratio. In between, the logarithms are
    // blended, so halfway at 2160 x 960 gives sqrt(2 * 0.5) = 1, where a plain average would give
    // 1.25. EXPAND takes the smaller of the two ratios and SHRINK the larger.
    struct Case {
        const char* name;
        Vec2 screen;
        Mode mode;
        float match;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        {"half size, match width", {540, 960}, Mode::MATCH_WIDTH_OR_HEIGHT, 0, 0.5f},
        {"taller screen, match width", {1080, 2340}, Mode::MATCH_WIDTH_OR_HEIGHT, 0, 1.0f},
        {"taller screen, match height", {1080, 2340}, Mode::MATCH_WIDTH_OR_HEIGHT, 1, 2340.0f / 1920.0f},
        {"taller screen, halfway blends the logarithms", {1080, 2340}, Mode::MATCH_WIDTH_OR_HEIGHT, 0.5f,
         std::sqrt(2340.0f / 1920.0f)},
        {"twice as wide, half as high, halfway", {2160, 960}, Mode::MATCH_WIDTH_OR_HEIGHT, 0.5f, 1.0f},
        {"match outside 0..1 is clamped", {1080, 2340}, Mode::MATCH_WIDTH_OR_HEIGHT, 3, 2340.0f / 1920.0f},
        {"expand keeps the reference on screen", {2160, 960}, Mode::EXPAND, 0, 0.5f},
        {"shrink fills the screen", {2160, 960}, Mode::SHRINK, 0, 2.0f},
    };
    // clang-format on
    CanvasScaler scaler;
    // One scaler serves all cases, so both mode and match are set each time and nothing carries
    // over from the case before.
    for (const Case& c : cases) {
        scaler.SetScreenMatchMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-4f) << c.name;
    }
    scaler.SetScaleMode(CanvasScaler::ScaleMode::CONSTANT_PIXEL_SIZE);
    scaler.SetScaleFactor(2);
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({333, 444}), 2) << "constant pixel size ignores the screen";
    // Only a positive result is required; which value stands in for zero is left open.
    scaler.SetScaleFactor(0);
    EXPECT_GT(scaler.ComputeScaleFactor({333, 444}), 0) << "a zero factor would collapse the canvas";
}

// Each element is laid out at two screens: 540 x 960 (scale 0.5, canvas 1080 x 1920) and
// 1080 x 2340 (scale 1, canvas 1080 x 2340), both matching the width of a 1080 x 1920 reference.
TEST_F(LayoutTest, AnchorsAndPivotPlaceElementsAtTwoScreenSizes) {
    // The layout fields run anchor min, anchor max, pivot, position, size. On a stretched axis the
    // size is added to the span between the anchors: the top bar's -100 makes it w - 100 wide, and
    // its centred pivot splits the loss into 50 on each side. On an axis where the anchors meet,
    // the size is the extent itself. In the 25% / 75% case the move of 10 and the half width of 10
    // cancel out, which leaves x = w / 4.
    struct Case {
        const char* name;
        ElementLayout layout;
        // Offsets are measured from the anchor corners, so insets (10, 20) and (-30, -40) give a
        // width of w - 10 - 30 and a height of h - 20 - 40.
        bool offsets;  // layout.position / layout.size are offsetMin / offsetMax
        // Expected canvas rectangle as a function of the canvas size (w, h).
        Rect (*expected)(float w, float h);
    };
    // clang-format off
    const Case cases[] = {
        {"centred", {}, false, [](float w, float h) { return Rect(w / 2 - 50, h / 2 - 50, 100, 100); }},
        {"stretched with insets", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 20}, {-30, -40}}, true,
         [](float w, float h) { return Rect(10, 20, w - 40, h - 60); }},
        {"upper right corner, pivot in the corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}}, false,
         [](float w, float h) { return Rect(w - 210, h - 60, 200, 50); }},
        {"lower left corner", {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}}, false,
         [](float, float) { return Rect(5, 5, 50, 50); }},
        {"centre anchor, pivot at the upper left", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 40}}, false,
         [](float w, float h) { return Rect(w / 2, h / 2 - 40, 100, 40); }},
        {"top bar stretched across", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 80}}, false,
         [](float w, float h) { return Rect(50, h - 80, w - 100, 80); }},
        {"anchored at 25% / 75%, moved", {{0.25f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {10, -10}, {20, 20}}, false,
         [](float w, float h) { return Rect(w / 4, h * 0.75f - 20, 20, 20); }},
    };
    // clang-format on
    struct Screen {
        Vec2 pixels;
        float scale;
        Vec2 canvas;
    };
    // The canvas size is the pixel size divided by the scale: 540 / 0.5 = 1080 and 960 / 0.5 =
    // 1920. Only the canvas height differs between the two screens, so the vertical anchors are
    // what the second one puts to the test.
    const Screen screens[] = {{{540, 960}, 0.5f, {1080, 1920}}, {{1080, 2340}, 1.0f, {1080, 2340}}};

    Canvas* canvas = MakeCanvas();
    // Kept in the order of the cases, because the checks below pair elements[i] with cases[i].
    std::vector<RectTransform*> elements;
    for (const Case& c : cases) {
        RectTransform* rt = test::Element(canvas->GetTransform(), c.layout, c.name);
        // Element has already applied the two vectors as position and size. For an offset case
        // both corners are set again here, which replaces that reading.
        if (c.offsets) {
            rt->SetOffsetMin(c.layout.position);
            rt->SetOffsetMax(c.layout.size);
        }
        elements.push_back(rt);
    }
    // The same elements go through both screens without being touched, so the second pass also
    // shows that a change of screen size alone lays them out again.
    for (const Screen& screen : screens) {
        Canvas::SetScreenSizeOverride(screen.pixels);
        Canvas::ForceUpdateCanvases();
        EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), screen.scale);
        EXPECT_TRUE(RectNear(canvas->GetRectTransform()->GetCanvasRect(),
                             Rect(0, 0, screen.canvas.x, screen.canvas.y)));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Rect want = cases[i].expected(screen.canvas.x, screen.canvas.y);
            EXPECT_TRUE(RectNear(elements[i]->GetCanvasRect(), want))
                << cases[i].name << " at " << screen.pixels.x << " x " << screen.pixels.y;
            // Position and size both scale: at 540 x 960 the centred element's canvas rectangle
            // (490, 910, 100, 100) becomes (245, 455, 50, 50) in pixels.
            const Rect pixels(want.x * screen.scale, want.y * screen.scale, want.width * screen.scale,
                              want.height * screen.scale);
            EXPECT_TRUE(RectNear(elements[i]->GetScreenRect(), pixels)) << cases[i].name << " in pixels";
        }
    }
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentsRectangleWithItsScaleAndRotation) {
    Canvas* canvas = MakeCanvas();
    // A 400 x 200 panel whose lower left corner is at (100, 300).
    RectTransform* panel =
        test::Element(canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {100, 300}, {400, 200}});
    // Anchored to the whole right edge with the pivot on that edge, so it grows 50 to the left
    // from x = 100 + 400 = 500. A height of 0 on the stretched axis means the panel's full 200.
    RectTransform* right = test::Element(panel->GetTransform(), {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {50, 0}});
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(RectNear(right->GetCanvasRect(), Rect(450, 300, 50, 200))) << "right edge strip of the panel";

    // Distances from (100, 300) double: the strip's left edge was 350 away and is now 700 away, at
    // x = 800. Its anchors still work in the unscaled panel, and the scale is applied to the
    // result.
    panel->GetTransform()->SetLocalScale({2, 2, 1});  // about the panel's pivot, its lower left corner
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(RectNear(right->GetCanvasRect(), Rect(800, 300, 100, 400)));

    panel->GetTransform()->SetLocalScale({1, 1, 1});
    // The scale is put back to 1 first, so that this step shows the rotation alone. GetCanvasRect
    // gives the upright bounds of the turned panel, so its 400 x 200 comes back as 200 x 400.
    panel->GetTransform()->SetLocalEulerAngles({0, 0, 90});  // a quarter turn about the lower left corner
    Canvas::ForceUpdateCanvases();
    // Counter-clockwise, the panel now covers x -100..100, y 300..700.
    EXPECT_TRUE(RectNear(panel->GetCanvasRect(), Rect(-100, 300, 200, 400)));
    // ContainsScreenPoint takes pixels, so the canvas points are multiplied by the scale factor.
    const float s = canvas->GetScaleFactor();
    // Each point tells the two orientations apart: (50, 650) lies only in the turned panel and
    // (150, 350) only in the unturned one, which covers x 100..500, y 300..500. A hit test that
    // ignored the rotation would fail both checks.
    EXPECT_TRUE(panel->ContainsScreenPoint(Vec2(50, 650) * s)) << "hit tests follow the rotation";
    EXPECT_FALSE(panel->ContainsScreenPoint(Vec2(150, 350) * s));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = test::Element(canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}});
    Canvas::ForceUpdateCanvases();
    // The layout writes the pivot's place, relative to the canvas's centre, into the Transform.
    EXPECT_EQ(Vec2(rt->GetTransform()->GetLocalPosition()), Vec2(-540 + 10, -960 + 10));

    // The update has to take this move over into the anchored position, 10 + 5 and 10 - 3, rather
    // than write the old position back over it.
    rt->GetTransform()->Translate({5, -3, 0});  // as an animation would
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(rt->GetAnchoredPosition(), Vec2(15, 7));
    EXPECT_TRUE(RectNear(rt->GetCanvasRect(), Rect(15, 7, 100, 100)));

    // Set through the RectTransform, the anchored position wins over what the Transform held from
    // the move before.
    rt->SetAnchoredPosition({0, 0});  // and the other way round
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(RectNear(rt->GetCanvasRect(), Rect(0, 0, 100, 100)));
}

TEST_F(LayoutTest, AnAspectRatioFitterKeepsTheLargestCentredRectangleOfItsRatio) {
    // The fitted size is limited by one side of the parent and the rest is split evenly. At 1080 x
    // 2340 the width gives a height of 1080 / 0.5625 = 1920 and bars of (2340 - 1920) / 2 = 210.
    // At 1080 x 1620 the height gives a width of 1620 * 0.5625 = 911.25 and bars of 84.375.
    struct Case {
        const char* name;
        Vec2 screen;  // matching the width of 1080 x 1920: canvas units = pixels * 1080 / width
        float ratio;
        Vec2 pivot;
        Rect expected;  // canvas rectangle
    };
    // clang-format off
    const Case cases[] = {
        {"a taller screen: bars above and below", {1080, 2340}, 0.5625f, {0.5f, 0.5f}, {0, 210, 1080, 1920}},
        {"a wider screen: bars left and right", {1080, 1620}, 0.5625f, {0.5f, 0.5f}, {84.375f, 0, 911.25f, 1620}},
        {"the pivot does not move it", {1080, 2340}, 0.5625f, {0, 1}, {0, 210, 1080, 1920}},
        {"the same ratio fills the parent", {540, 960}, 0.5625f, {0.5f, 0.5f}, {0, 0, 1080, 1920}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Set before the canvas is made, so that each case is laid out at its own screen size.
        Canvas::SetScreenSizeOverride(c.screen);
        Canvas* canvas = MakeCanvas();
        // The position (5, 5) is there to be overridden: while the fitter is on, the expected
        // rectangles show no trace of it.
        RectTransform* frame =
            test::Element(canvas->GetTransform(), {{0, 0}, {1, 1}, c.pivot, {5, 5}, {0, 0}});
        auto* fitter = frame->GetGameObject()->AddComponent<AspectRatioFitter>();
        fitter->SetAspectMode(AspectRatioFitter::AspectMode::FIT_IN_PARENT);
        fitter->SetAspectRatio(c.ratio);
        // Hangs from the middle of the frame's top edge. Its top matches the fitted rectangle only
        // if children are laid out after the fitter has done its work.
        RectTransform* top =
            test::Element(frame->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 50}});
        Canvas::ForceUpdateCanvases();
        EXPECT_TRUE(RectNear(frame->GetCanvasRect(), c.expected, 0.05f)) << c.name;
        EXPECT_NEAR(top->GetCanvasRect().Max().y, c.expected.Max().y, 0.05f)
            << c.name << ": a child at its top";
        // Off, the element keeps its own layout: here the whole canvas less nothing, moved by 5.
        fitter->SetAspectMode(AspectRatioFitter::AspectMode::NONE);
        // Anchors, size and position are all written again after the fitter is switched off, so
        // the check does not depend on what the fitter left in them.
        frame->SetAnchors({0, 0}, {1, 1});
        frame->SetSizeDelta({0, 0});
        frame->SetAnchoredPosition({5, 5});
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(frame->GetCanvasRect().Min().x, 5, 0.05f) << c.name << ": NONE leaves the element alone";
        // Takes the frame and its child along, and leaves no canvas behind for the next case.
        Object::DestroyImmediate(canvas->GetGameObject());
    }
}

// Front is made before Back, so the expected order can come only from the sorting order and not
// from creation. Hidden is left out because its object is inactive, and Nested because it sits
// below another canvas.
TEST_F(LayoutTest, InactiveObjectsAreSkippedAndCanvasesOrderBySortingOrder) {
    Canvas* front = MakeCanvas({1080, 1920}, 0, "Front");
    Canvas* back = MakeCanvas({1080, 1920}, 0, "Back");
    front->SetSortingOrder(1);
    Canvas* hidden = MakeCanvas({1080, 1920}, 0, "Hidden");
    hidden->GetGameObject()->SetActive(false);
    GameObject* nested = GameObject::Create("Nested", back->GetTransform());
    nested->AddComponent<Canvas>();
    std::vector<std::string> names;
    for (Canvas* c : Canvas::RootCanvases()) names.push_back(c->GetGameObject()->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Front"}));
}

// Gives each test a canvas with a vertical group and three rows. SetUp makes the canvas once,
// Rebuild replaces the group and rows as often as a test asks, and Rows runs the layout before it
// reads the results. The canvas has to exist before the first Rebuild, which parents the group to
// it.
class VerticalLayoutTest : public test::UITest {
protected:
    void SetUp() override {
        test::UITest::SetUp();
        Canvas::SetScreenSizeOverride({400, 1000});
        canvas = MakeCanvas();
        // Matching the reference width would make this 400-pixel screen 1080 units wide, and the
        // expected numbers below would not hold.
        canvas->GetComponent<CanvasScaler>()->SetScaleMode(CanvasScaler::ScaleMode::CONSTANT_PIXEL_SIZE);
        Rebuild();
    }
    // A 400 x 1000 group filling a canvas at one pixel per unit, with three rows (the group drives
    // their sizes, so every case starts from fresh rows).
    void Rebuild() {
        // Destroying the group takes its child rows with it, so the row pointers are dropped
        // straight after. On the first call, from SetUp, there is no group yet.
        if (group) Object::DestroyImmediate(group->GetGameObject());
        rows.clear();
        RectTransform* groupRect = test::Stretched(canvas->GetTransform(), "Group");
        group = groupRect->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        // Left, right, top, bottom: on 400 x 1000 this leaves x 20..370 and y 0..960.
        group->SetPadding({20, 30, 40, 0});
        group->SetSpacing(10);
        // With two gaps of 10 the stack is 100 + 200 + 50 + 20 = 370 high. The widths differ so
        // that the alignment shows in each row's x.
        const Vec2 sizes[] = {{100, 100}, {80, 200}, {60, 50}};
        for (Vec2 s : sizes) {
            rows.push_back(test::Element(groupRect->GetTransform(),
                                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, s}));
        }
    }
    // Returns one rectangle per entry of `rows`, inactive ones included, so an index means the
    // same row before and after the layout.
    std::vector<Rect> Rows() {
        Canvas::ForceUpdateCanvases();
        std::vector<Rect> out;
        for (RectTransform* r : rows) out.push_back(r->GetCanvasRect());
        return out;
    }

    Canvas* canvas = nullptr;
    VerticalLayoutGroup* group = nullptr;
    std::vector<RectTransform*> rows;
};

TEST_F(VerticalLayoutTest, StacksRowsByAlignmentSizeControlAndExpansion) {
    // The first row is always the highest, even when the stack is aligned to the bottom: there the
    // rows start at y = 270, 60 and 0. Centring places a 100-wide row at 20 + (350 - 100) / 2 =
    // 145, and right alignment at 370 - 100 = 270. Expanding without controlling the height
    // enlarges only the slot: each is 590 / 3 taller, and the row keeps its own height at the
    // slot's top.
    struct Case {
        const char* name;
        TextAnchor alignment;
        bool controlWidth, controlHeight, expandWidth, expandHeight;
        std::vector<Rect> expected;
    };
    // Inner area: x 20..370 (350 wide), y 0..960 from the bottom (top at 960).
    // clang-format off
    const Case cases[] = {
        {"defaults: full-width rows from the top", TextAnchor::UPPER_LEFT, true, false, true, false,
         {{20, 860, 350, 100}, {20, 650, 350, 200}, {20, 590, 350, 50}}},
        {"own sizes, centred at the bottom", TextAnchor::LOWER_CENTER, false, false, false, false,
         {{145, 270, 100, 100}, {155, 60, 80, 200}, {165, 0, 60, 50}}},
        // The stack is 370 high, so the middle leaves 295 above and below it.
        {"own sizes, right, middle", TextAnchor::MIDDLE_RIGHT, false, false, false, false,
         {{270, 565, 100, 100}, {290, 355, 80, 200}, {310, 295, 60, 50}}},
        // 960 - 370 = 590 left over, 590 / 3 more per row.
        {"controlled heights expand to fill", TextAnchor::UPPER_LEFT, true, true, true, true,
         {{20, 960 - 100 - 590.0f / 3, 350, 100 + 590.0f / 3},
          {20, 960 - 100 - 590.0f / 3 - 10 - 200 - 590.0f / 3, 350, 200 + 590.0f / 3},
          {20, 0, 350, 50 + 590.0f / 3}}},
        {"uncontrolled heights sit in expanded slots", TextAnchor::UPPER_LEFT, false, false, false, true,
         {{20, 860, 100, 100}, {20, 960 - 100 - 590.0f / 3 - 10 - 200, 80, 200},
          {20, 960 - 300 - 2 * 590.0f / 3 - 20 - 50, 60, 50}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Needed before the settings are applied, because it makes a new group and leaves the old
        // one's settings behind.
        Rebuild();
        group->SetChildAlignment(c.alignment);
        group->SetChildControlSize(c.controlWidth, c.controlHeight);
        group->SetChildForceExpand(c.expandWidth, c.expandHeight);
        const std::vector<Rect> got = Rows();
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(RectNear(got[i], c.expected[i], 0.05f)) << c.name << ", row " << i;
        }
    }
}

TEST_F(VerticalLayoutTest, InactiveAndIgnoredChildrenAreLeftOutAndPreferredSizesCount) {
    // With the height controlled, a row gets its preferred height. Rows[1] takes 30 from its
    // LayoutElement, and rows[2], which has none, keeps its 50.
    group->SetChildControlSize(true, true);
    // An inactive row takes neither height nor spacing, so the next one starts at the top: 960 -
    // 30 = 930, then 930 - 10 - 50 = 870. Its own rectangle, got[0], is not checked.
    rows[0]->GetGameObject()->SetActive(false);
    rows[1]->GetGameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(30);
    // The group fills the canvas, so this child's place in the group's lower left corner is also
    // its canvas rectangle.
    RectTransform* free =
        test::Element(group->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}}, "Free");
    free->GetGameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    const std::vector<Rect> got = Rows();
    EXPECT_TRUE(RectNear(got[1], Rect(20, 930, 350, 30))) << "first active row, its preferred height";
    EXPECT_TRUE(RectNear(got[2], Rect(20, 870, 350, 50))) << "next row, spacing 10 below";
    EXPECT_TRUE(RectNear(free->GetCanvasRect(), Rect(0, 0, 10, 10))) << "an ignored child keeps its place";
}

}  // namespace
}  // namespace gp::ui

// UI elements under an animation: image colour and fill keyed by name, positions keyed on the
// Transform moving the element's rectangle.
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UITestSupport.h"

namespace gp::ui {
namespace {

class UIAnimationTest : public test::UITest {};

TEST_F(UIAnimationTest, ClipsKeyImageColourFillAndElementPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel =
        test::Element(canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 50}}, "Panel");
    Image* image = panel->GetGameObject()->AddComponent<Image>();
    image->SetType(Image::Type::FILLED);
    m_assets.Write("animation/Panel.controller.json", R"({"states": [{"name": "Show", "clip": {"tracks": [
        {"component": "Image", "property": "color", "keys": [[0, "#FFFFFF00"], [1, [1, 0, 0, 1]]]},
        {"component": "Image", "property": "fillAmount", "keys": [[0, 0], [1, 2]]},
        {"property": "position", "keys": [[0, [-440, -860, 0]], [1, [-340, -860, 0]]]}
    ]}}]})");
    Animator* animator = panel->GetGameObject()->AddComponent<Animator>();
    ASSERT_TRUE(animator->LoadController("animation/Panel.controller.json"));
    Frame(4, 0.25);
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(image->GetFillAmount(), 1) << "keyed past 1, clamped by the setter";
    Canvas::ForceUpdateCanvases();
    // The canvas's centre is at (540, 960): local (-340, -860) is the pivot at (200, 100).
    EXPECT_TRUE(test::RectNear(panel->GetCanvasRect(), Rect(200, 100, 200, 50)));
    EXPECT_EQ(panel->GetAnchoredPosition(), Vec2(200, 100));
}

}  // namespace
}  // namespace gp::ui

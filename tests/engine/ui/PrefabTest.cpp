// A screen authored in a prefab file: every UI component's fields read through the registry, and
// a button's click list calling a method of the screen.
#include "engine/reflect/Reflect.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UITestSupport.h"

namespace gp::ui::test {

// Stands in for a screen's own script: the prefab names it as a component and its button calls it,
// so the test can see which object was reached and with what argument.
class ScreenProbe : public Behaviour {
public:
    // Appends rather than overwrites, so the test sees both how often the click arrived and the
    // level passed with it.
    void OnPlay(int level) { played.push_back(level); }
    std::vector<int> played;
};

}  // namespace gp::ui::test

GP_REFLECT(gp::ui::test::ScreenProbe) {
    t.Base<gp::Behaviour>();
    // The prefab's click entry finds the method by this string, so it must match "method":
    // "OnPlay" in SCREEN.
    t.Method("OnPlay", &gp::ui::test::ScreenProbe::OnPlay);
}

namespace gp::ui {
namespace {

// References come in two forms here: the button's graphic by the number 2 given to the Image
// beside it, and the click target by the object name "Screen". Fields left out, such as the
// anchors of Play and the button's other colours, keep their defaults. The rectangles and pointer
// positions in the test are worked out from these numbers, so change both together.
const char* SCREEN = R"({
  "objects": [{
    "name": "Screen", "id": 1,
    "components": [
      {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
      {"type": "Image", "fields": {"m_color": "#202040", "m_raycastTarget": false}},
      {"type": "ScreenProbe"}
    ],
    "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "fields": {"m_sizeDelta": [400, 200], "m_anchoredPosition": [0, -100]}},
        {"type": "Image", "id": 2},
        {"type": "gp.ui.Button", "fields": {
          "m_targetGraphic": {"ref": 2},
          "m_colors": {"m_pressedColor": [1, 0, 0, 1]},
          "m_onClick": [{"target": {"ref": "Screen"}, "component": "ScreenProbe", "method": "OnPlay", "argument": 3}]
        }}
      ], "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"m_text": "Play", "m_fontSize": 60, "m_alignment": "MIDDLE_CENTER",
                                      "m_horizontalOverflow": "OVERFLOW", "m_resizeTextForBestFit": true,
                                      "m_raycastTarget": false}}
        ]}
      ]},
      {"name": "Bar", "components": [
        {"type": "RectTransform", "fields": {"m_anchorMin": [0, 1], "m_anchorMax": [1, 1], "m_pivot": [0.5, 1],
                                             "m_sizeDelta": [-40, 30]}},
        {"type": "Image", "fields": {"m_type": "FILLED", "m_fillMethod": "HORIZONTAL", "m_fillAmount": 0.5}}
      ]},
      {"name": "List", "components": [
        {"type": "RectTransform", "fields": {"m_sizeDelta": [300, 500], "m_anchoredPosition": [0, 500]}},
        {"type": "VerticalLayoutGroup", "fields": {"m_spacing": 8, "m_padding": {"m_top": 4},
                                                   "m_childAlignment": "UPPER_CENTER"}}
      ], "children": [
        {"name": "Row", "components": [{"type": "RectTransform", "fields": {"m_sizeDelta": [0, 60]}}]},
        {"name": "Row", "components": [{"type": "RectTransform", "fields": {"m_sizeDelta": [0, 60]}}]}
      ]}
    ]
  }]
})";

class PrefabTest : public test::UITest {};

TEST_F(PrefabTest, AnAuthoredScreenLaysOutAndItsButtonCallsTheScreen) {
    m_assets.Write("resources/Prefabs/Screens/Test.prefab.json", SCREEN);
    // Capturing starts before the load, so a complaint about a type, field or reference in the
    // prefab breaks the zero-line check below.
    gp::test::LogCapture log;
    Canvas* canvas = MakeCanvas();
    GameObject* screen =
        Resources::Instantiate(Resources::Load("Prefabs/Screens/Test"), canvas->GetTransform());
    ASSERT_TRUE(screen);
    EXPECT_EQ(log.Lines().size(), 0u) << log.All();
    // Rectangles are read straight after this without running a frame, so the layout has to be
    // brought up to date by hand.
    Canvas::ForceUpdateCanvases();

    Transform* play = screen->GetTransform()->Find("Play");
    ASSERT_TRUE(play);
    // The screen fills 1080 x 1920, so its centre is (540, 960). The offset of -100 puts the
    // button's centre at (540, 860), and half of 400 x 200 taken off gives the corner (340, 760).
    EXPECT_TRUE(test::RectNear(play->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect(),
                               Rect(340, 760, 400, 200)));
    Text* label = play->Find("Label")->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(label->GetAlignment(), TextAnchor::MIDDLE_CENTER);
    EXPECT_EQ(label->GetHorizontalOverflow(), Text::HorizontalOverflow::OVERFLOW);
    EXPECT_TRUE(label->GetResizeTextForBestFit());
    Image* bar = screen->GetTransform()->Find("Bar")->GetGameObject()->GetComponent<Image>();
    EXPECT_EQ(bar->GetType(), Image::Type::FILLED);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.5f);
    // Anchored along the top edge: the width is 1080 - 40 = 1040, centred to start at 20, and the
    // pivot on the upper edge hangs the 30 units down from 1920 to 1890.
    EXPECT_TRUE(test::RectNear(bar->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect(),
                               Rect(20, 1890, 1040, 30)));
    // The list is centred at (540, 1460) and 500 high, so its top is 1710. Taking off the padding
    // 4, a row of 60, the spacing 8 and another row gives 1578. The rows are authored with width
    // 0, so the expected 300 comes from the group.
    Transform* list = screen->GetTransform()->Find("List");
    EXPECT_TRUE(
        test::RectNear(list->GetChild(1)->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect(),
                       Rect(390, 1710 - 4 - 60 - 8 - 60, 300, 60)))
        << "the second row, below the first and the spacing";

    auto* button = play->GetGameObject()->GetComponent<Button>();
    EXPECT_EQ(button->GetTargetGraphic(), play->GetGameObject()->GetComponent<Image>());
    // Press and release are separate frames, so the pressed tint can be read while the pointer is
    // still down.
    Press({540, 860});
    EXPECT_EQ(button->GetTargetGraphic()->GetTint(), Color(1, 0, 0, 1)) << "the authored pressed colour";
    Release({540, 860});
    auto* probe = screen->GetComponent<test::ScreenProbe>();
    EXPECT_EQ(probe->played, std::vector<int>{3}) << "the copy's button calls the copy's screen";

    // This point lies between the button's top at 960 and the list's bottom at 1210, so only the
    // background image is under it.
    Tap({540, 1200});
    EXPECT_EQ(probe->played.size(), 1u) << "the background takes no hits, so nothing else clicks";
    EXPECT_EQ(EventSystem::GetCurrentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace gp::ui

// The frame's UI geometry: image fills, draw order, batches and colours.
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"
#include "tests/engine/ui/UITestSupport.h"

namespace gp::ui {
namespace {

// Whether pixel p is covered by any triangle of the geometry.
bool Covered(const UIGeometry& g, Vec2 p) {
    const auto& v = g.Vertices();
    const auto& idx = g.Indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        const auto side = [](Vec2 o, Vec2 x, Vec2 y) {
            return (x.x - o.x) * (y.y - o.y) - (x.y - o.y) * (y.x - o.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool hasNeg = d1 < 0 || d2 < 0 || d3<0, hasPos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(hasNeg && hasPos) && (d1 != 0 || d2 != 0 || d3 != 0)) return true;
    }
    return false;
}

float Area(const UIGeometry& g) {
    const auto& v = g.Vertices();
    const auto& idx = g.Indices();
    float area = 0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

class GeometryTest : public test::UITest {
protected:
    void SetUp() override {
        test::UITest::SetUp();
        Canvas::SetScreenSizeOverride({540, 960});  // 0.5 pixels per canvas unit
        canvas = MakeCanvas();
    }
    // A 400 x 200 unit image with its lower left corner at (200, 400) units: (100, 200) px,
    // 200 x 100 px.
    Image* MakeImage(Transform* parent = nullptr) {
        RectTransform* rt = test::Element(parent ? parent : canvas->GetTransform(),
                                          {{0, 0}, {0, 0}, {0, 0}, {200, 400}, {400, 200}}, "Image");
        return rt->GetGameObject()->AddComponent<Image>();
    }
    const UIGeometry& Build() {
        CanvasUpdate::Run();
        CanvasUpdate::BuildGeometry(geometry);
        return geometry;
    }

    Canvas* canvas = nullptr;
    UIGeometry geometry;
};

TEST_F(GeometryTest, ASimpleImageIsOneQuadInScreenPixels) {
    Image* image = MakeImage();
    image->SetColor({1, 0, 0, 1});
    const UIGeometry& g = Build();
    ASSERT_EQ(g.QuadCount(), 1u);
    EXPECT_EQ(g.Vertices()[0].position, Vec2(100, 200));
    EXPECT_EQ(g.Vertices()[2].position, Vec2(300, 300));
    EXPECT_EQ(g.Vertices()[2].uv, Vec2(1, 1));
    EXPECT_EQ(g.Vertices()[0].color, Color(1, 0, 0, 1));
    image->SetFillAmount(0.3f);
    EXPECT_EQ(Build().QuadCount(), 1u) << "the fill applies to FILLED images only";
}

TEST_F(GeometryTest, FillAmountLeavesTheUnfilledPartUncovered) {
    using M = Image::FillMethod;
    struct Case {
        const char* name;
        M method;
        int origin;
        float amount;
        std::vector<Vec2> inside, outside;  // pixels
    };
    // The image spans x 100..300, y 200..300 px.
    // clang-format off
    const Case cases[] = {
        {"horizontal from the left", M::HORIZONTAL, 0, 0.25f, {{110, 250}, {148, 290}}, {{152, 250}, {290, 250}}},
        {"horizontal from the right", M::HORIZONTAL, 1, 0.25f, {{290, 250}, {252, 210}}, {{248, 250}, {110, 250}}},
        {"vertical from the bottom", M::VERTICAL, 0, 0.5f, {{200, 210}, {290, 248}}, {{200, 252}, {110, 290}}},
        {"vertical from the top", M::VERTICAL, 1, 0.5f, {{200, 290}}, {{200, 210}}},
        // Clockwise from the bottom, a quarter turn covers the lower left quarter.
        {"radial, a quarter from the bottom", M::RADIAL_360, 0, 0.25f, {{150, 220}, {195, 245}},
         {{250, 220}, {150, 280}, {250, 280}}},
        {"radial, half from the bottom", M::RADIAL_360, 0, 0.5f, {{150, 220}, {150, 280}}, {{250, 220}, {250, 280}}},
        {"radial, a quarter from the top", M::RADIAL_360, 2, 0.25f, {{250, 280}}, {{150, 280}, {150, 220}, {250, 220}}},
        // The sweep ends short of the start: just right of the bottom centre stays open.
        {"radial, nearly all", M::RADIAL_360, 0, 0.95f, {{150, 280}, {250, 280}, {250, 220}, {195, 202}},
         {{205, 202}}},
    };
    // clang-format on
    Image* image = MakeImage();
    image->SetType(Image::Type::FILLED);
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        const UIGeometry& g = Build();
        // A radial fill goes by angle, so its area is the fill amount only at whole eighths.
        if (c.method != M::RADIAL_360 || std::fmod(c.amount * 8, 1.0f) == 0) {
            EXPECT_NEAR(Area(g), 200 * 100 * c.amount, 1.0f) << c.name;
        }
        for (Vec2 p : c.inside) EXPECT_TRUE(Covered(g, p)) << c.name << ": (" << p.x << ", " << p.y << ")";
        for (Vec2 p : c.outside) EXPECT_FALSE(Covered(g, p)) << c.name << ": (" << p.x << ", " << p.y << ")";
    }
    image->SetFillClockwise(false);
    image->SetFillAmount(0.25f);
    EXPECT_TRUE(Covered(Build(), {250, 220})) << "counter-clockwise from the bottom covers the lower right";

    image->SetFillAmount(0);
    EXPECT_EQ(Build().QuadCount(), 0u);
    image->SetFillAmount(7);
    EXPECT_FLOAT_EQ(image->GetFillAmount(), 1) << "clamped";
}

TEST_F(GeometryTest, BatchesFollowDrawOrderAndSplitOnTextureChanges) {
    Image* a = MakeImage();
    Image* b = MakeImage();
    GameObject* labelObject = RectTransform::Create("Label", canvas->GetTransform())->GetGameObject();
    Text* label = labelObject->AddComponent<Text>();
    auto font = Font::Load(std::filesystem::path(GP_SOURCE_DIR) / "assets" / Font::DEFAULT_PATH);
    ASSERT_TRUE(font);
    label->SetFont(font);
    label->SetText("Hi");
    Image* c = MakeImage();
    a->SetColor({1, 0, 0, 1});
    b->SetColor({0, 1, 0, 1});
    c->SetColor({0, 0, 1, 1});

    const UIGeometry& g = Build();
    ASSERT_EQ(g.Batches().size(), 3u) << "two plain images share a batch, the label has its own";
    EXPECT_EQ(g.Batches()[0].indexCount, 12u);
    EXPECT_EQ(g.Batches()[1].key.font, font.get());
    EXPECT_EQ(g.Batches()[1].indexCount, 12u) << "two glyphs";
    EXPECT_EQ(g.Vertices()[g.Indices()[g.Batches()[2].firstIndex]].color, Color(0, 0, 1, 1))
        << "the last sibling comes last";

    b->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(Build().Vertices()[0].color, Color(0, 1, 0, 1)) << "child order is draw order";
    labelObject->SetActive(false);
    EXPECT_EQ(Build().Batches().size(), 1u) << "hidden: drawn no more";
}

TEST_F(GeometryTest, ButtonTintMultipliesTheTargetColour) {
    Image* image = MakeImage();
    image->SetColor({1, 0.5f, 1, 1});
    auto* button = image->GetGameObject()->AddComponent<Button>();
    ColorBlock colors;
    colors.m_disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    button->SetColors(colors);
    button->SetInteractable(false);
    EXPECT_EQ(Build().Vertices()[0].color, Color(0.5f, 0.25f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace gp::ui

// The frame's UI geometry: image fills, draw order, batches and colours.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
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
    // A label in the default font, laid out from the canvas's lower left.
    Text* MakeLabel(const char* text) {
        Text* label =
            RectTransform::Create("Label", canvas->GetTransform())->GetGameObject()->AddComponent<Text>();
        label->SetFont(Font::Load(std::filesystem::path(GP_SOURCE_DIR) / "assets" / Font::DEFAULT_PATH));
        label->SetText(text);
        return label;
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

TEST_F(GeometryTest, ASlicedImageKeepsItsCornersAndStretchesTheRest) {
    // A 100 x 60 pixel sprite with 20-pixel corners at 2 sprite pixels per canvas unit: corners of
    // 10 units, 5 pixels on this half-size screen.
    auto sprite = std::make_shared<Texture>(gp::Image(100, 60), "panel");
    Image* image = MakeImage();  // 200 x 100 px at (100, 200)
    image->SetSprite(sprite);
    image->SetType(Image::Type::SLICED);
    image->SetBorder({20, 20, 20, 20});
    image->SetPixelsPerUnit(2);
    const UIGeometry& g = Build();
    ASSERT_EQ(g.QuadCount(), 9u);
    EXPECT_NEAR(Area(g), 200 * 100, 1.0f) << "the nine pieces cover the rectangle once";
    std::vector<float> xs, us;
    for (const UIVertex& v : g.Vertices()) {
        if (v.position.y != 200) continue;  // the bottom row's corners
        xs.push_back(v.position.x);
        us.push_back(v.uv.x);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(us.begin(), us.end());
    us.erase(std::unique(us.begin(), us.end()), us.end());
    const std::vector<float> wantX = {100, 105, 295, 300}, wantU = {0, 0.2f, 0.8f, 1};
    ASSERT_EQ(xs.size(), 4u);
    ASSERT_EQ(us.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(xs[i], wantX[i], 1e-3f) << "corner edges in pixels";
        EXPECT_NEAR(us[i], wantU[i], 1e-5f) << "corner edges in the sprite";
    }

    // Corners wider than a small rectangle shrink together, so the two halves just meet.
    image->SetBorder({40, 0, 60, 0});
    image->SetPixelsPerUnit(0.1f);  // 400 and 600 units: far more than 400 across
    const UIGeometry& small = Build();
    EXPECT_NEAR(Area(small), 200 * 100, 1.0f);
    EXPECT_TRUE(Covered(small, {179, 250}));
    EXPECT_TRUE(Covered(small, {181, 250}));
    float seam = 0;
    for (const UIVertex& v : small.Vertices())
        if (std::abs(v.uv.x - 0.4f) < 1e-5f) seam = v.position.x;
    EXPECT_NEAR(seam, 180, 1e-3f) << "left corner 40 / (40 + 60) of the width";
}

TEST_F(GeometryTest, ALabelsShadowAndOutlineLieUnderItsGlyphs) {
    Text* label = MakeLabel("Hi");
    ASSERT_TRUE(label->GetFont());
    label->SetColor({1, 1, 1, 0.5f});
    const std::vector<UIVertex> plain = Build().Vertices();
    ASSERT_EQ(plain.size(), 8u);

    label->SetShadow({0, 0, 0, 0.8f}, {6, -4});  // canvas units: 3 and -2 pixels
    label->SetOutline({1, 0, 0, 1}, 4);
    const UIGeometry& g = Build();
    // Shadow, then eight outline copies (a 2-pixel rim needs no more), then the glyphs themselves.
    ASSERT_EQ(g.QuadCount(), 2u + 8u * 2u + 2u);
    const auto& v = g.Vertices();
    EXPECT_EQ(v[0].position, plain[0].position + Vec2(3, -2));
    EXPECT_EQ(v[0].color, Color(0, 0, 0, 0.4f)) << "fades with the label";
    EXPECT_NEAR(glm::distance(v[8].position, plain[0].position), 2.0f, 1e-3f) << "the first outline copy";
    EXPECT_EQ(v[8].color, Color(1, 0, 0, 0.5f));
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(v[v.size() - plain.size() + i].position, plain[i].position);

    label->SetOutline({1, 0, 0, 0}, 4);
    label->SetShadow({0, 0, 0, 0}, {6, -4});
    EXPECT_EQ(Build().QuadCount(), 2u) << "no colour, no copies";
}

TEST_F(GeometryTest, BatchesFollowDrawOrderAndSplitOnTextureChanges) {
    Image* a = MakeImage();
    Image* b = MakeImage();
    Text* label = MakeLabel("Hi");
    GameObject* labelObject = label->GetGameObject();
    const std::shared_ptr<Font> font = label->GetFont();
    ASSERT_TRUE(font);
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

TEST_F(GeometryTest, AnImageWithNoAlphaAddsNoQuadButStillSplitsNothing) {
    // An invisible image that only catches pointers (a full-screen tap area) leaves every pixel
    // as it was under alpha blending: it is not drawn, and the images either side of it still
    // share their batch.
    Image* a = MakeImage();
    Image* invisible = MakeImage();
    Image* b = MakeImage();
    a->SetColor({1, 0, 0, 1});
    invisible->SetColor({1, 1, 1, 0});
    b->SetColor({0, 0, 1, 1});
    const UIGeometry& g = Build();
    EXPECT_EQ(g.QuadCount(), 2u);
    ASSERT_EQ(g.Batches().size(), 1u);
    invisible->SetColor({1, 1, 1, 0.01f});
    EXPECT_EQ(Build().QuadCount(), 3u) << "barely visible is still drawn";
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

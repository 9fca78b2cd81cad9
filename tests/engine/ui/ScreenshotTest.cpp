// The UI drawn over the frame under the offscreen driver, checked by regions with tolerances.
#include <filesystem>

#include "engine/platform/Window.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/ui/UITestSupport.h"

namespace gp::ui {
namespace {

using gp::test::MeanAround;
using gp::test::Near;

const Color BACKGROUND(0, 0, 0.5f, 1);
const Color RED(1, 0, 0, 1);
const Color GREEN(0, 1, 0, 1);

class ScreenshotTest : public test::UITest {
protected:
    void SetUp() override {
        test::UITest::SetUp();
        namespace fs = std::filesystem;
        // The shaders and font come from the source tree and are copied into the test's asset
        // folder before the engine starts, so they are in place when it looks for them.
        const fs::path source = fs::path(GP_SOURCE_DIR) / "assets";
        fs::copy(source / "shaders", m_assets.Path() / "shaders", fs::copy_options::recursive);
        fs::copy(source / "fonts", m_assets.Path() / "fonts", fs::copy_options::recursive);
        // Works on a copy, leaving the fixture's settings as they were. The 540 x 960 window is
        // exactly half the canvas reference, which keeps the expected pixel positions whole
        // numbers.
        EngineSettings settings = m_settings;
        settings.renderHeadless = true;
        settings.windowWidth = 540;
        settings.windowHeight = 960;
        StartEngine(settings);
        // Skipping in SetUp also keeps the test body from running, so no test goes on with a null
        // canvas.
        if (!Window::HasGraphics()) GTEST_SKIP() << "no GL context under the offscreen driver";
        // UITest::SetUp fixed the size at 1080 x 1920; left in place, it would give the canvas a
        // scale of 1 instead of 0.5.
        Canvas::SetScreenSizeOverride(Vec2(0));  // the window's
        canvas = MakeCanvas();                   // 1080 x 1920 reference: half a pixel per unit
    }
    // Anchors and pivot are all zero, so the position is the lower left corner measured from the
    // canvas's lower left, in canvas units. Boxes made later are later siblings and cover earlier
    // ones, so the order of calls matters.
    Image* Box(Vec2 at, Vec2 size, Color color) {
        RectTransform* rt = test::Element(canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, at, size});
        Image* image = rt->GetGameObject()->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    // Runs a frame first, so changes made since the last shot are laid out and drawn before the
    // pixels are read back.
    gp::Image Shot() {
        Frame();
        return Renderer::FrameTarget().ReadPixels();
    }
    // Pixels in [x0, x1) x [y0, y1) (from the bottom) brighter than half white in every channel.
    static int Bright(const gp::Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Image rows count down from the top while y counts up, so y = 0 reads row 959 of
                // a 960-high picture.
                const Color c = img.GetPixel(x, img.height - 1 - y);
                // All three channels must pass, so white text counts but the red, green and dark
                // blue used here do not.
                n += c.r > 0.5f && c.g > 0.5f && c.b > 0.5f;
            }
        }
        return n;
    }

    Canvas* canvas = nullptr;
};

TEST_F(ScreenshotTest, ImagesFillsAndTextLandWhereTheLayoutPutsThem) {
    // Added first so that everything else is drawn over it.
    test::Stretched(canvas->GetTransform(), "Background")
        ->GetGameObject()
        ->AddComponent<Image>()
        ->SetColor(BACKGROUND);
    Box({100, 100}, {400, 200}, RED);                 // pixels 50..250 x 50..150
    Image* bar = Box({600, 100}, {400, 200}, GREEN);  // pixels 300..500 x 50..150
    bar->SetType(Image::Type::FILLED);
    bar->SetFillMethod(Image::FillMethod::HORIZONTAL);
    // Half of pixels 300..500 fills from the left up to 400; the samples at 350 and 450 sit in the
    // middle of each half.
    bar->SetFillAmount(0.5f);
    RectTransform* labelRect =
        test::Element(canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {100, 1400}, {880, 300}});
    Text* label = labelRect->GetGameObject()->AddComponent<Text>();  // pixels 50..490 x 700..850
    label->SetText("GLITTER");
    label->SetFontSize(120);
    label->SetAlignment(TextAnchor::MIDDLE_CENTER);

    const gp::Image img = Shot();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // Written before the colour checks, so the picture is there to look at when one of them fails.
    img.SavePng(std::filesystem::path(GP_BINARY_DIR) / "ui_screenshot.png");
    EXPECT_TRUE(Near(MeanAround(img, 150, 100, 20), RED));
    EXPECT_TRUE(Near(MeanAround(img, 350, 100, 20), GREEN)) << "the filled half";
    EXPECT_TRUE(Near(MeanAround(img, 450, 100, 20), BACKGROUND)) << "the unfilled half stays clear";
    // A spot above the boxes, which end at 150, and below the label, which starts at 700.
    EXPECT_TRUE(Near(MeanAround(img, 270, 400, 20), BACKGROUND));
    const int inLabel = Bright(img, 50, 700, 490, 850);
    EXPECT_GT(inLabel, 1500) << "text pixels where the label is";
    EXPECT_EQ(Bright(img, 0, 0, 540, 700) + Bright(img, 0, 850, 540, 960), 0) << "and nowhere else";
    // Centred: as much ink left of the middle as right of it, within a letter's worth.
    const int left = Bright(img, 50, 700, 270, 850), right = Bright(img, 270, 700, 490, 850);
    // The letters differ in shape, so the halves cannot match exactly. A fifth of the total is
    // allowed: with 2000 bright pixels the sides may differ by 400.
    EXPECT_NEAR(left, right, inLabel / 5);

    label->GetGameObject()->SetActive(false);
    EXPECT_EQ(Bright(Shot(), 50, 700, 490, 850), 0) << "a hidden label draws nothing";
}

TEST_F(ScreenshotTest, LaterSiblingsDrawOverEarlierOnesAndColoursBlend) {
    Box({0, 0}, {1080, 1920}, BACKGROUND);
    // At half a pixel per unit red covers pixels 100..300 and green 200..400 on both axes, so the
    // samples at 150, 250 and 350 fall on red alone, the overlap and green alone.
    Box({200, 200}, {400, 400}, RED);
    Box({400, 400}, {400, 400}, Color(0, 1, 0, 0.5f));  // half-transparent green over both
    const gp::Image img = Shot();
    EXPECT_TRUE(Near(MeanAround(img, 150, 150, 10), RED)) << "red alone";
    // Alpha 0.5 takes half of each colour: red and green give (0.5, 0.5, 0), and the blue 0.5 of
    // the background falls to 0.25 beside half of green.
    EXPECT_TRUE(Near(MeanAround(img, 250, 250, 10), Color(0.5f, 0.5f, 0, 1))) << "green over red";
    EXPECT_TRUE(Near(MeanAround(img, 350, 350, 10), Color(0, 0.5f, 0.25f, 1))) << "green over the background";
}

TEST_F(ScreenshotTest, ASpriteIsStretchedOverTheImageUprightAndTinted) {
    // 2 x 2: red above blue on the left, green above white on the right.
    gp::Image picture(2, 2);
    picture.SetPixel(0, 0, RED);
    picture.SetPixel(0, 1, Color(0, 0, 1, 1));
    picture.SetPixel(1, 0, GREEN);
    picture.SetPixel(1, 1, Color::White());
    std::filesystem::create_directories(m_assets.Path() / "Textures");
    ASSERT_TRUE(picture.SavePng(m_assets.Path() / "Textures" / "Quads.png"));
    // The prefab names the sprite by its path in the asset folder without the extension, matching
    // the file saved above.
    m_assets.Write("resources/Sprite.prefab.json", R"({"objects": [{"name": "Sprite", "components": [
        {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [0, 0], "m_pivot": [0, 0],
                                             "m_anchoredPosition": [0, 0], "m_sizeDelta": [800, 800]}},
        {"type": "Image", "fields": {"m_sprite": "Textures/Quads", "m_color": [1, 1, 1, 1]}}]}]})");
    GameObject* sprite = Resources::Instantiate(Resources::Load("Sprite"), canvas->GetTransform());
    ASSERT_TRUE(sprite);
    auto* image = sprite->GetComponent<Image>();
    ASSERT_TRUE(image->GetSprite());
    // Each texel is stretched over 200 x 200 pixels; linear filtering would blend neighbours
    // across the samples. It has to be set before the first shot.
    image->GetSprite()->SetFilter(Texture::Filter::NEAREST);

    gp::Image img = Shot();  // the sprite covers pixels 0..400 x 0..400
    // Row 0 of the picture is its top, so red has to appear at the higher y; an upside-down sprite
    // would show blue here.
    EXPECT_TRUE(Near(MeanAround(img, 100, 300, 20), RED));
    EXPECT_TRUE(Near(MeanAround(img, 100, 100, 20), Color(0, 0, 1, 1)));
    EXPECT_TRUE(Near(MeanAround(img, 300, 300, 20), GREEN));
    EXPECT_TRUE(Near(MeanAround(img, 300, 100, 20), Color::White()));
    // White is the quad to sample because it takes on the tint unchanged; the blue one, for
    // instance, would turn black.
    image->SetColor(Color(1, 0, 0, 1));
    img = Shot();
    EXPECT_TRUE(Near(MeanAround(img, 300, 100, 20), RED)) << "white times the colour";
}

}  // namespace
}  // namespace gp::ui

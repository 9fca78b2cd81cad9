// The showcase scene drawn under the offscreen driver, checked by regions with tolerances: the
// letterbox bars, the label's text, the grains in their colour and in one draw call, and the
// button that opens the information pop-up. Then the program itself, headless and in a real
// window under xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/UI/PopUpInfo.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/showcase/Showcase.h"
#include "game/showcase/ShowcaseScreen.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/EngineFixture.h"
#include "ui/ScreenManager.h"

namespace {

namespace fs = std::filesystem;
using gp::Color;
using gp::test::MeanAround;
using gp::test::Near;

const Color BLACK(0, 0, 0);
const Color PANEL(1.0f, 0.957f, 0.902f);  // the information pop-up's panel, #FFF4E6
// At 540 x 960: inside the pop-up's panel beside its title, over the glue when it is closed.
constexpr int POPUP_X = 180, POPUP_Y = 640;

fs::path SourceAssets() { return fs::path(GP_SOURCE_DIR) / "assets"; }

// Pixels in [x0, x1) x [y0, y1) (from the bottom) brighter than `level` in every channel.
int Bright(const gp::Image& img, int x0, int y0, int x1, int y1, float level = 0.8f) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color c = img.GetPixel(x, img.height - 1 - y);
            n += c.r > level && c.g > level && c.b > level;
        }
    }
    return n;
}

class ShowcaseTest : public gp::test::EngineTest {
protected:
    // The showcase at width x height, without its own tap on the button (set `selfTap` for it).
    void StartShowcase(int width, int height, bool selfTap = false) {
        std::ifstream file(SourceAssets() / "scenes" / "Showcase.scene.json");
        nlohmann::json scene = nlohmann::json::parse(file);
        for (auto& object : scene["objects"]) {
            if (object["name"] == "Showcase")
                object["components"][0]["fields"]["m_headlessTapDelay"] = selfTap ? 0.5 : -1;
        }
        gp::EngineSettings s = m_settings;
        s.assetsDir = SourceAssets();
        s.renderHeadless = true;
        s.windowWidth = width;
        s.windowHeight = height;
        StartEngine(s);
        if (!gp::Window::HasGraphics()) GTEST_SKIP() << "no GL context under the offscreen driver";
        gp::SceneManager::RegisterScene("ShowcaseUnderTest", scene);
        gp::SceneManager::LoadScene("ShowcaseUnderTest");
    }
    gp::Image Shot(const std::string& name) {
        gp::Image img = gp::Renderer::FrameTarget().ReadPixels();
        if (const char* keep = std::getenv("GP_KEEP_FRAMES"); keep && *keep)
            img.SavePng(fs::path(keep) / (name + ".png"));
        return img;
    }
    static gp::ui::Rect ScreenRectOf(const std::string& path) {
        auto* screen = UI::ScreenManager::Instance()->GetCurrentScreen();
        return screen->GetTransform()
            ->Find(path)
            ->GetGameObject()
            ->GetComponent<gp::ui::RectTransform>()
            ->GetScreenRect();
    }
    static Showcase* Director() { return gp::FindObjectOfType<Showcase>(); }
};

TEST_F(ShowcaseTest, FiftyThousandGrainsAreOneDrawCallInTheirOwnColour) {
    StartShowcase(540, 960);
    Frame(3);
    ASSERT_TRUE(Director());
    ASSERT_EQ(Director()->GetGrains().size(), 50000u);
    const gp::RenderStats with = gp::Renderer::Stats();
    const int particles = gp::FindObjectOfType<gp::ParticleSystem>()->GetParticleCount();
    gp::Image img = Shot("showcase-grains");

    // Inside the grains' disc, off the burst's centre: the grains' colour, lit.
    const gp::Vec3 inside = gp::Camera::Main()->WorldToScreenPoint({-0.9f, 0, -2.3f});
    const Color grains = MeanAround(img, inside.x, inside.y, 12);
    EXPECT_TRUE(Near(grains, Color(0.95f, 0.33f, 0.6f), 0.15f)) << "pink grains";
    const gp::Vec3 paper = gp::Camera::Main()->WorldToScreenPoint({-2.4f, 0, -0.2f});
    EXPECT_FALSE(Near(MeanAround(img, paper.x, paper.y, 8), grains, 0.2f))
        << "and no grains on the bare paper";

    // Their shared material recolours every grain.
    auto* store = &gp::World::Default().Store();
    const gp::RenderMesh& renderMesh = store->GetSharedComponent<gp::RenderMesh>(Director()->GetGrains()[0]);
    renderMesh.material->SetColor(Color(0.2f, 0.9f, 0.3f));
    Frame(1);
    img = Shot("showcase-grains-green");
    EXPECT_TRUE(Near(MeanAround(img, inside.x, inside.y, 12), Color(0.2f, 0.9f, 0.3f), 0.2f));

    // Without the grains the frame has one draw call and 50,000 instances fewer.
    ASSERT_EQ(gp::FindObjectOfType<gp::ParticleSystem>()->GetParticleCount(), particles);
    store->DestroyEntities(Director()->GetGrains());
    Frame(1);
    const gp::RenderStats without = gp::Renderer::Stats();
    EXPECT_EQ(with.drawCalls - without.drawCalls, 1);
    EXPECT_EQ(with.instances - without.instances, 50000);
}

TEST_F(ShowcaseTest, ANarrowScreenGetsBlackBarsAboveAndBelow) {
    StartShowcase(1080, 2340);
    Frame(2);
    const gp::Image img = Shot("showcase-1080x2340");
    // The viewport is 82.3 % of the height, from y = 207 to 2133; the UI draws over the bars in
    // places (the banner at the top, the button at the bottom), so the bars are checked beside it.
    for (const auto& [x, y] : {std::pair{100, 100}, {980, 100}, {100, 2320}, {540, 2322}, {980, 2320}}) {
        EXPECT_TRUE(Near(MeanAround(img, x, y, 10), BLACK, 0.02f)) << "bar at " << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{100, 230}, {980, 230}, {20, 2110}, {1060, 2110}}) {
        EXPECT_FALSE(Near(MeanAround(img, x, y, 8), BLACK, 0.1f)) << "the picture at " << x << ", " << y;
    }
    const gp::PixelRect viewport = gp::Camera::Main()->GetPixelRect();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_NEAR(viewport.y, 207, 1);
    EXPECT_NEAR(viewport.height, 1925, 1);
}

TEST_F(ShowcaseTest, TheLabelShowsItsTextAndTheButtonOpensThePopUp) {
    StartShowcase(540, 960);
    Frame(2);
    gp::Image img = Shot("showcase-screen");
    const gp::ui::Rect banner = ScreenRectOf("Banner");
    const int x0 = int(banner.x), y0 = int(banner.y), x1 = int(banner.x + banner.width),
              y1 = int(banner.y + banner.height);
    EXPECT_GT(Bright(img, x0, y0, x1, y1), 1500) << "white text in the banner";
    EXPECT_EQ(Bright(img, x0, y0, x0 + 40, y1) + Bright(img, x1 - 40, y0, x1, y1), 0)
        << "centred, clear of the ends";
    EXPECT_FALSE(Near(MeanAround(img, POPUP_X, POPUP_Y, 8), PANEL, 0.03f)) << "no pop-up yet";

    const gp::ui::Rect button = ScreenRectOf("InfoButton");
    const gp::Vec2 at(button.x + button.width / 2, button.y + button.height / 2);
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, at});
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, at});
    Frame(1);
    ASSERT_EQ(LMCore::UI::PopUpBase::NumPopupsActive(), 1);
    auto* info = gp::FindObjectOfType<LMCore::UI::PopUpInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(
        info->GetTransform()->Find("Panel/Body")->GetGameObject()->GetComponent<gp::ui::Text>()->GetText(),
        "50,000 grains of glitter, drawn in one call.");
    Frame(30);  // the intro
    img = Shot("showcase-popup");
    EXPECT_TRUE(Near(MeanAround(img, POPUP_X, POPUP_Y, 8), PANEL, 0.03f))
        << "the pop-up's panel over the screen";
}

// The program, headless: the showcase taps its own button, so the last frame shows the pop-up.
TEST(ShowcaseProgram, AHeadlessRunWritesTheWholeShowcase) {
    gp::test::TempDir dir;
    const fs::path png = dir / "out.png";
    const auto run =
        gp::test::RunProcess(gp::test::GlitterpotExe(),
                             {"--headless", "--scene", "Showcase", "--window", "540x960", "--frames", "60",
                              "--screenshot", png.string(), "--data-dir", (dir / "data").string()},
                             {"SDL_VIDEODRIVER=offscreen"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto img = gp::Image::LoadPng(png);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    EXPECT_TRUE(Near(MeanAround(*img, POPUP_X, POPUP_Y, 8), PANEL, 0.03f)) << "the pop-up is open";
    EXPECT_GT(Bright(*img, 40, 860, 500, 940, 0.5f), 500) << "the banner's text above it";
}

// The program in a real window under xvfb-run: a click on the button opens the pop-up, and
// without the click there is none (no self-tap outside headless runs).
TEST(ShowcaseProgram, InAWindowAClickOnTheButtonOpensThePopUp) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    gp::test::TempDir dir;
    dir.Write("tap.txt", "10 tap 270 87\n");  // the button's centre at 540 x 960, from the bottom
    dir.Write("lsan.txt",
              "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libGLX\nleak:libgallium\nleak:libLLVM\n");
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "with the click" : "without");
        const fs::path png = dir / (click ? "click.png" : "none.png");
        std::vector<std::string> args = {"-a",
                                         "-s",
                                         "-screen 0 1280x1024x24",
                                         gp::test::GlitterpotExe(),
                                         "--scene",
                                         "Showcase",
                                         "--window",
                                         "540x960",
                                         "--frames",
                                         "60",
                                         "--fixed-dt",
                                         "0.0166667",
                                         "--screenshot",
                                         png.string(),
                                         "--data-dir",
                                         (dir / "data").string()};
        if (click) {
            args.push_back("--input");
            args.push_back((dir / "tap.txt").string());
        }
        // Under the leak checker: what SDL's X11 driver leaves in the desktop libraries is not ours.
        const std::string lsan = "LSAN_OPTIONS=intercept_tls_get_addr=0:print_suppressions=0:suppressions=" +
                                 (dir / "lsan.txt").string();
        const auto run = gp::test::RunProcess("/usr/bin/xvfb-run", args, {"SDL_VIDEODRIVER=x11", lsan});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("on x11"), std::string::npos) << "a real window: " << run.output;
        const auto img = gp::Image::LoadPng(png);
        ASSERT_TRUE(img);
        EXPECT_EQ(Near(MeanAround(*img, POPUP_X, POPUP_Y, 8), PANEL, 0.03f), click);
    }
}

}  // namespace

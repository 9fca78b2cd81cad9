// Drawing through cameras into offscreen targets, compared by regions with tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/MaterialSlot.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layers.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/GraphicsTest.h"

using namespace gp;
using gp::test::MeanAround;
using gp::test::Near;

namespace {

const Color RED(1, 0, 0, 1);
const Color BLUE(0, 0, 1, 1);
const Color GREEN(0, 1, 0, 1);
const Color BLACK(0, 0, 0, 1);

Mat4 Trs(Vec3 p, Quat r = Quat(1, 0, 0, 0), Vec3 s = Vec3(1)) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(r) * glm::scale(Mat4(1), s);
}

class RenderTest : public gp::test::GraphicsTest {};

struct QuadCase {
    const char* name;
    CameraView camera;
    Vec3 position;
    Quat rotation;
    Vec2 centre;  // expected, pixels from the bottom left of a 200 x 100 target
    float half;   // expected half size in pixels
};

CameraView LookingBack() {
    CameraView c = gp::test::OrthoCamera();
    c.position = {0, 0, 10};
    c.rotation = LookRotation({0, 0, -1});
    return c;
}

CameraView LookingDown() {
    CameraView c = gp::test::OrthoCamera();
    c.position = {0, 10, 0};
    c.rotation = LookRotation({0, -1, 0}, {0, 0, 1});
    return c;
}

CameraView Perspective() {
    CameraView c;
    c.position = {0, 0, -10};
    c.fieldOfView = 60;
    c.background = BLUE;
    return c;
}

TEST_F(RenderTest, QuadLandsWhereTheCameraSays) {
    // 200 x 100 pixels; orthographic half height 5 gives 10 pixels per unit. The perspective
    // camera sees 10 * tan(30 deg) units above the centre at the quad's distance.
    const float perUnit = 50.0f / (10.0f * std::tan(glm::radians(30.0f)));
    const QuadCase cases[] = {
        {"ortho, +x is right, +y is up",
         gp::test::OrthoCamera(),
         {5, 2.5f, 0},
         Quat(1, 0, 0, 0),
         {150, 75},
         10},
        {"ortho, looking back along -z mirrors x",
         LookingBack(),
         {5, 2.5f, 0},
         EulerDegrees(0, 180, 0),
         {50, 75},
         10},
        {"ortho, looking down at the x-z plane",
         LookingDown(),
         {5, 0, 2.5f},
         EulerDegrees(90, 0, 0),
         {150, 75},
         10},
        {"perspective",
         Perspective(),
         {5, -2, 0},
         Quat(1, 0, 0, 0),
         {100 + 5 * perUnit, 50 - 2 * perUnit},
         perUnit},
    };
    auto material = gp::test::ColorMaterial("Unlit", RED);
    ASSERT_TRUE(material);
    RenderTarget target(200, 100);
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RenderQueue queue;
        queue.Add(*MeshPrimitives::Quad(), *material, Trs(c.position, c.rotation, Vec3(2)));
        Renderer::Render(c.camera, queue, target);
        const Image img = target.ReadPixels();
        const int inner = int(c.half) - 2;
        EXPECT_TRUE(Near(MeanAround(img, c.centre.x, c.centre.y, inner), RED));
        // Just outside each edge, and at the mirror image of the spot.
        EXPECT_TRUE(Near(MeanAround(img, c.centre.x + c.half + 3, c.centre.y, 1), BLUE));
        EXPECT_TRUE(Near(MeanAround(img, c.centre.x, c.centre.y - c.half - 3, 1), BLUE));
        EXPECT_TRUE(Near(MeanAround(img, 200 - c.centre.x, 100 - c.centre.y, inner), BLUE));
    }
}

TEST_F(RenderTest, AreaOutsideTheViewportIsBlack) {
    struct Case {
        const char* name;
        int width, height;
        ViewportRect viewport;
    };
    // The last is the portrait fit of a 1080 x 2340 screen, scaled down ten times.
    const Case cases[] = {
        {"letterbox", 200, 300, {0, 0.1f, 1, 0.8f}},
        {"pillarbox", 300, 200, {0.1f, 0, 0.8f, 1}},
        {"tall phone", 108, 234, {0, 0.08863f, 1, 0.82275f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraView cam = gp::test::OrthoCamera(5, GREEN);
        cam.viewport = c.viewport;
        Renderer::BeginFrame(c.width, c.height);
        Renderer::Render(cam, RenderQueue(), Renderer::FrameTarget());
        const Image img = Renderer::FrameTarget().ReadPixels();
        ASSERT_EQ(img.width, c.width);
        const PixelRect r = cam.PixelViewport(c.width, c.height);
        const int top = c.height - (r.y + r.height);  // image rows from the top
        // Inside, and each bar that should exist.
        EXPECT_TRUE(Near(img.MeanColor(r.x + 1, top + 1, r.x + r.width - 1, top + r.height - 1), GREEN));
        if (r.y > 1) {
            EXPECT_TRUE(Near(img.MeanColor(0, 0, c.width, top), BLACK));
            EXPECT_TRUE(Near(img.MeanColor(0, top + r.height, c.width, c.height), BLACK));
            EXPECT_NEAR(r.y, c.viewport.y * c.height, 1.0f);
        }
        if (r.x > 1) {
            EXPECT_TRUE(Near(img.MeanColor(0, 0, r.x, c.height), BLACK));
            EXPECT_TRUE(Near(img.MeanColor(r.x + r.width, 0, c.width, c.height), BLACK));
        }
    }
}

TEST_F(RenderTest, WhatLiesOutsideTheViewIsNotDrawnAndTheFrameIsTheSame) {
    // 200 x 100 pixels, 10 pixels a unit: the view is x -10..10, y -5..5.
    auto material = gp::test::ColorMaterial("Unlit", RED);
    ASSERT_TRUE(material);
    struct Case {
        const char* name;
        CameraView camera;
        Vec3 position;
        bool drawn;
    };
    const Case cases[] = {
        {"inside", gp::test::OrthoCamera(), {0, 0, 0}, true},
        {"across the right edge", gp::test::OrthoCamera(), {10.5f, 0, 0}, true},
        {"beyond the right edge", gp::test::OrthoCamera(), {12, 0, 0}, false},
        {"beyond the top edge", gp::test::OrthoCamera(), {0, 7, 0}, false},
        {"in front of the eye", Perspective(), {0, 0, 0}, true},
        {"behind the eye", Perspective(), {0, 0, -20}, false},
        {"beyond the far plane", Perspective(), {0, 0, 2000}, false},
    };
    RenderTarget target(200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderQueue queue;
        queue.Add(*MeshPrimitives::Quad(), *material, Trs(c.position, Quat(1, 0, 0, 0), Vec3(2)));
        Renderer::ResetStats();
        Renderer::Render(c.camera, queue, target);
        EXPECT_EQ(Renderer::Stats().drawCalls, c.drawn ? 1 : 0);
        EXPECT_EQ(Renderer::Stats().culled, c.drawn ? 0 : 1);
        if (std::string(c.name) == "across the right edge") {
            // The part that is on screen is drawn: x 9.5..10 is the last five columns.
            const Image img = target.ReadPixels();
            EXPECT_TRUE(Near(img.MeanColor(196, 45, 200, 55), RED));
            EXPECT_TRUE(Near(img.MeanColor(180, 45, 190, 55), BLUE));
        }
    }
}

TEST_F(RenderTest, AFrameThatFirstDrawsElsewhereIsStillClearedBlack) {
    // The frame's clear waits for its first draw: a pass that first draws into a target of its
    // own must still find the frame black around its camera, not the last frame's picture.
    auto material = gp::test::ColorMaterial("Unlit", RED);
    ASSERT_TRUE(material);
    RenderTarget own(16, 16);
    const int pass = Renderer::AddFramePass(0, [&](RenderTarget& frame) {
        RenderQueue queue;
        queue.Add(*MeshPrimitives::Quad(), *material, Trs({0, 0, 0}, Quat(1, 0, 0, 0), Vec3(100)));
        Renderer::Render(gp::test::OrthoCamera(5, GREEN), queue, own);
        CameraView letterbox = gp::test::OrthoCamera(5, GREEN);
        letterbox.viewport = {0, 0.25f, 1, 0.5f};
        Renderer::Render(letterbox, RenderQueue(), frame);
    });
    // The frame before: red everywhere.
    Renderer::BeginFrame();
    Renderer::Render(gp::test::OrthoCamera(5, RED), RenderQueue(), Renderer::FrameTarget());
    ASSERT_TRUE(Near(Renderer::FrameTarget().ReadPixels().MeanColor(0, 0, 40, 40), RED));
    Renderer::RenderFrame();
    Renderer::RemoveFramePass(pass);
    // The frame takes the window's size; rows counted from the top.
    Image img = Renderer::FrameTarget().ReadPixels();
    const int w = img.width, h = img.height;
    ASSERT_GT(h, 8);
    EXPECT_TRUE(Near(img.MeanColor(0, 0, w, h / 4 - 2), BLACK));
    EXPECT_TRUE(Near(img.MeanColor(0, h / 4 + 2, w, h * 3 / 4 - 2), GREEN));
    EXPECT_TRUE(Near(img.MeanColor(0, h * 3 / 4 + 2, w, h), BLACK));
    EXPECT_TRUE(Near(own.ReadPixels().MeanColor(0, 0, 16, 16), RED));
    // A frame that draws nothing at all is black too.
    Renderer::RenderFrame();
    img = Renderer::FrameTarget().ReadPixels();
    EXPECT_TRUE(Near(img.MeanColor(0, 0, img.width, img.height), BLACK));
}

TEST_F(RenderTest, InstancedGrainsAreOneDrawCallInTheirMaterialsColour) {
    auto glitter = gp::test::ColorMaterial("Glitter", Color(0.9f, 0.15f, 0.1f, 1));
    ASSERT_TRUE(glitter);
    glitter->SetFloat("_Sparkle", 0);  // colour only; the highlight is tested by eye
    RenderMesh grains{MeshPrimitives::Flake(), glitter, 0};
    // 50,000 overlapping flakes over the middle of the view, each turned its own way.
    constexpr int N = 50000;
    RenderQueue queue;
    auto batch = queue.AddInstanced(grains, N);
    Rng rng(7);
    for (int i = 0; i < N; ++i) {
        batch[i].position = {rng.Range(-4.0f, 4.0f), rng.Range(-2.0f, 2.0f), 0};
        batch[i].scale = Vec3(0.35f);
        batch[i].rotation =
            EulerDegrees(rng.Range(-40.0f, 40.0f), rng.Range(-40.0f, 40.0f), rng.Range(0.0f, 360.0f));
    }
    RenderTarget target(200, 100);
    const CameraView cam = gp::test::OrthoCamera(5, BLACK);
    Renderer::ResetStats();
    Renderer::Render(cam, queue, target);
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);
    EXPECT_EQ(Renderer::Stats().instances, N);
    Color c = target.ReadPixels().MeanColor(70, 35, 130, 65);
    EXPECT_GT(c.r, 0.3f);
    EXPECT_LT(c.g, c.r * 0.3f);
    EXPECT_LT(c.b, c.r * 0.3f);

    // The material is shared by every grain: one change recolours them all.
    glitter->SetColor(Color(0.1f, 0.2f, 0.9f, 1));
    Renderer::ResetStats();
    Renderer::Render(cam, queue, target);
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);
    c = target.ReadPixels().MeanColor(70, 35, 130, 65);
    EXPECT_GT(c.b, 0.3f);
    EXPECT_LT(c.r, c.b * 0.3f);

    // The same grains drawn one by one cost one call each.
    RenderQueue singles;
    for (int i = 0; i < 500; ++i)
        singles.Add(*grains.mesh, *glitter, Trs(batch[i].position, batch[i].rotation, batch[i].scale));
    Renderer::ResetStats();
    Renderer::Render(cam, singles, target);
    EXPECT_EQ(Renderer::Stats().drawCalls, 500);
}

TEST_F(RenderTest, InstancesTakeTheirOwnPositionRotationAndScale) {
    auto material = gp::test::ColorMaterial("Unlit", RED);
    RenderQueue queue;
    // A 2 x 2 square at the left, a 1 x 4 upright bar in the middle, the same bar turned 90
    // degrees about z at the right: 10 pixels per unit on a 200 x 100 target.
    const InstanceData instances[] = {
        {{-6, 0, 0}, {2, 2, 1}, Quat(1, 0, 0, 0)},
        {{0, 0, 0}, {1, 4, 1}, Quat(1, 0, 0, 0)},
        {{6, 0, 0}, {1, 4, 1}, EulerDegrees(0, 0, 90)},
    };
    queue.AddInstanced(RenderMesh{MeshPrimitives::Quad(), material, 0}, instances);
    RenderTarget target(200, 100);
    Renderer::Render(gp::test::OrthoCamera(), queue, target);
    const Image img = target.ReadPixels();
    EXPECT_TRUE(Near(MeanAround(img, 40, 50, 7), RED));
    EXPECT_TRUE(Near(MeanAround(img, 40, 50 + 14, 2), BLUE));
    EXPECT_TRUE(Near(MeanAround(img, 100, 50 + 16, 2), RED));  // tall
    EXPECT_TRUE(Near(MeanAround(img, 100 + 10, 50, 2), BLUE));
    EXPECT_TRUE(Near(MeanAround(img, 160 + 16, 50, 2), RED));  // wide
    EXPECT_TRUE(Near(MeanAround(img, 160, 50 + 10, 2), BLUE));
}

TEST_F(RenderTest, SharedMaterialRecoloursEveryUserButNotAnInstance) {
    auto shared = gp::test::ColorMaterial("Unlit", RED);
    MaterialSlot left(shared), right(shared);
    right.Instance()->SetColor(GREEN);  // right gets its own copy
    EXPECT_TRUE(Near(shared->GetColor(), RED));

    auto draw = [&] {
        RenderQueue queue;
        queue.Add(*MeshPrimitives::Quad(), *left.Current(), Trs({-5, 0, 0}, {1, 0, 0, 0}, Vec3(4)));
        queue.Add(*MeshPrimitives::Quad(), *right.Current(), Trs({5, 0, 0}, {1, 0, 0, 0}, Vec3(4)));
        RenderTarget target(200, 100);
        Renderer::Render(gp::test::OrthoCamera(), queue, target);
        return target.ReadPixels();
    };
    Image img = draw();
    EXPECT_TRUE(Near(MeanAround(img, 50, 50, 10), RED));
    EXPECT_TRUE(Near(MeanAround(img, 150, 50, 10), GREEN));

    shared->SetColor(Color(1, 1, 0, 1));
    img = draw();
    EXPECT_TRUE(Near(MeanAround(img, 50, 50, 10), Color(1, 1, 0, 1)));
    EXPECT_TRUE(Near(MeanAround(img, 150, 50, 10), GREEN));
}

TEST_F(RenderTest, BlendedItemsDrawBackToFrontOverOpaqueOnes) {
    auto opaque = gp::test::ColorMaterial("Unlit", BLUE);
    auto nearRed = gp::test::ColorMaterial("Unlit", Color(1, 0, 0, 0.5f));
    auto farGreen = gp::test::ColorMaterial("Unlit", Color(0, 1, 0, 0.5f));
    nearRed->SetBlendMode(BlendMode::ALPHA);
    farGreen->SetBlendMode(BlendMode::ALPHA);
    RenderQueue queue;
    // Submitted front to back; the renderer must draw the far one first.
    queue.Add(*MeshPrimitives::Quad(), *nearRed, Trs({0, 0, -1}, {1, 0, 0, 0}, Vec3(4)));
    queue.Add(*MeshPrimitives::Quad(), *farGreen, Trs({0, 0, 0}, {1, 0, 0, 0}, Vec3(4)));
    queue.Add(*MeshPrimitives::Quad(), *opaque, Trs({0, 0, 1}, {1, 0, 0, 0}, Vec3(8)));
    RenderTarget target(200, 100);
    Renderer::Render(gp::test::OrthoCamera(5, BLACK), queue, target);
    // red over (green over blue): 0.5 red, 0.25 green, 0.25 blue.
    EXPECT_TRUE(Near(MeanAround(target.ReadPixels(), 100, 50, 10), Color(0.5f, 0.25f, 0.25f, 1)));
}

TEST_F(RenderTest, BackFacesAreCulledUnlessTheMaterialSaysOff) {
    auto material = gp::test::ColorMaterial("Unlit", RED);
    RenderTarget target(200, 100);
    auto draw = [&](Quat rotation, Vec3 scale) {
        RenderQueue queue;
        queue.Add(*MeshPrimitives::Quad(), *material, Trs({0, 0, 0}, rotation, scale));
        Renderer::Render(gp::test::OrthoCamera(), queue, target);
        return MeanAround(target.ReadPixels(), 100, 50, 10);
    };
    const Quat away = EulerDegrees(0, 180, 0);
    EXPECT_TRUE(Near(draw(away, Vec3(4)), BLUE));
    // A mirrored object (an odd number of negative scales) keeps its front faces in front.
    EXPECT_TRUE(Near(draw(Quat(1, 0, 0, 0), Vec3(-4, 4, 4)), RED));
    EXPECT_TRUE(Near(draw(away, Vec3(-4, 4, 4)), BLUE));
    material->SetCullMode(CullMode::OFF);
    EXPECT_TRUE(Near(draw(away, Vec3(4)), RED));
}

TEST_F(RenderTest, CullingMaskLeavesOutOtherLayers) {
    auto material = gp::test::ColorMaterial("Unlit", RED);
    RenderQueue queue;
    queue.Add(*MeshPrimitives::Quad(), *material, Trs({0, 0, 0}, {1, 0, 0, 0}, Vec3(4)),
              Layers::NameToLayer("Sparkles"));
    RenderTarget target(200, 100);
    CameraView cam = gp::test::OrthoCamera();
    cam.cullingMask = RenderLayers::GetMask({"Default", "UI"});
    Renderer::Render(cam, queue, target);
    EXPECT_TRUE(Near(MeanAround(target.ReadPixels(), 100, 50, 10), BLUE));
    cam.cullingMask |= RenderLayers::GetMask({"Sparkles"});
    Renderer::Render(cam, queue, target);
    EXPECT_TRUE(Near(MeanAround(target.ReadPixels(), 100, 50, 10), RED));
}

TEST_F(RenderTest, EveryShaderVariantBuilds) {
    struct Case {
        const char* shader;
        const char* keyword;
        bool instanced;
    };
    const Case cases[] = {
        {"Unlit", nullptr, false},      {"Unlit", nullptr, true},      {"Paper", nullptr, false},
        {"Paper", "_NORMALMAP", false}, {"Paper", "_NORMALMAP", true}, {"Glitter", nullptr, true},
        {"Glitter", nullptr, false},    {"Pot", nullptr, false},       {"Pot", nullptr, true},
    };
    const int errorsBefore = Log::Count(LogLevel::ERROR);
    for (const Case& c : cases) {
        auto m = Material::Create(c.shader);
        ASSERT_TRUE(m) << c.shader;
        if (c.keyword) m->EnableKeyword(c.keyword);
        EXPECT_NE(m->Program(c.instanced), nullptr)
            << c.shader << " " << (c.keyword ? c.keyword : "") << (c.instanced ? " instanced" : "");
    }
    EXPECT_EQ(Log::Count(LogLevel::ERROR), errorsBefore);
}

TEST_F(RenderTest, ACompileErrorIsLoggedWithTheShadersName) {
    std::vector<std::string> lines;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::ERROR) lines.emplace_back(line);
    });
    auto shader = Shader::FromSource("Broken", R"(#include "Common.glsl"
#ifdef VERTEX
void main() { gl_Position = vec4(a_Position, 1.0); }
#endif
#ifdef FRAGMENT
out vec4 o_Color;
void main() { o_Color = notDeclared; }
#endif
)");
    ASSERT_TRUE(shader);
    Material m(shader);
    EXPECT_EQ(m.Program(false), nullptr);
    EXPECT_EQ(m.Program(false), nullptr);  // fails once, not per draw
    Log::RemoveSink(sink);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Broken"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("fragment"), std::string::npos) << lines[0];
    int mentions = 0;
    for (const auto& l : lines) mentions += l.find("notDeclared") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(RenderTest, NormalMapKeywordGivesTheSurfaceItsRelief) {
    auto paper = Material::Create("Paper");
    paper->SetColor(Color(0.8f, 0.8f, 0.8f, 1));
    // Ridges four texels apart: steep slopes everywhere.
    std::vector<float> ridges(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ridges[std::size_t(y) * 64 + x] = float((x + y) % 4) / 3.0f;
    paper->SetTexture(
        "_BumpMap",
        std::make_shared<Texture>(ProceduralTextures::NormalMapFromHeights(ridges, 64, 64, 3.0f), "ridges"));
    RenderTarget target(200, 100);
    auto spread = [&] {
        RenderQueue queue;
        queue.Add(*MeshPrimitives::Quad(), *paper, Trs({0, 0, 0}, {1, 0, 0, 0}, Vec3(8)));
        Renderer::Render(gp::test::OrthoCamera(), queue, target);
        const Image img = target.ReadPixels();
        // Spread of brightness over the middle of the quad.
        float lo = 1, hi = 0;
        for (int y = 30; y < 70; ++y)
            for (int x = 70; x < 130; ++x) {
                const Color c = img.GetPixel(x, y);
                lo = std::min(lo, c.g);
                hi = std::max(hi, c.g);
            }
        return hi - lo;
    };
    EXPECT_LT(spread(), 0.05f);  // the map is ignored without the keyword
    paper->EnableKeyword("_NORMALMAP");
    EXPECT_GT(spread(), 0.15f);
}

TEST_F(RenderTest, PotShowsItsContentsBelowTheTiltedFillLine) {
    auto pot = Material::Create("Pot");
    pot->SetColor("_Tint", RED);
    pot->SetFloat("_FillAmount", 0);
    RenderTarget target(200, 100);
    // A cylinder 2 units wide and 4 tall, seen from the side: 10 pixels per unit.
    auto draw = [&] {
        RenderQueue queue;
        queue.Add(*MeshPrimitives::Cylinder(), *pot, Trs({0, 0, 0}, {1, 0, 0, 0}, Vec3(2, 2, 2)));
        Renderer::Render(gp::test::OrthoCamera(5, BLACK), queue, target);
        return target.ReadPixels();
    };
    Image img = draw();
    EXPECT_GT(MeanAround(img, 100, 40, 3).r, 0.3f);         // below the line
    EXPECT_TRUE(Near(MeanAround(img, 100, 62, 3), BLACK));  // above it
    // Tilted: the line rises by half a unit per unit of x.
    pot->SetFloat("_WobbleX", -0.5f);
    img = draw();
    EXPECT_GT(MeanAround(img, 108, 53, 1).r, 0.3f);        // x = +0.8: the line is at y = +0.4
    EXPECT_TRUE(Near(MeanAround(img, 92, 53, 1), BLACK));  // x = -0.8: at y = -0.4
}

TEST_F(RenderTest, APngTextureShowsUprightOnAQuad) {
    // Top left red, top right green, bottom left blue, bottom right white.
    Image picture(2, 2);
    picture.SetPixel(0, 0, RED);
    picture.SetPixel(1, 0, GREEN);
    picture.SetPixel(0, 1, BLUE);
    picture.SetPixel(1, 1, Color::White());
    const auto path = std::filesystem::temp_directory_path() / "gp_render_test" / "quadrants.png";
    ASSERT_TRUE(picture.SavePng(path));
    auto texture = Texture::Load(path);
    ASSERT_TRUE(texture);
    texture->SetFilter(Texture::Filter::NEAREST);
    auto material = gp::test::ColorMaterial("Unlit", Color::White());
    material->SetTexture("_MainTex", texture);
    RenderQueue queue;
    queue.Add(*MeshPrimitives::Quad(), *material, Trs({0, 0, 0}, {1, 0, 0, 0}, Vec3(8)));
    RenderTarget target(200, 100);
    Renderer::Render(gp::test::OrthoCamera(), queue, target);
    const Image img = target.ReadPixels();
    EXPECT_TRUE(Near(MeanAround(img, 80, 70, 5), RED));
    EXPECT_TRUE(Near(MeanAround(img, 120, 70, 5), GREEN));
    EXPECT_TRUE(Near(MeanAround(img, 80, 30, 5), BLUE));
    EXPECT_TRUE(Near(MeanAround(img, 120, 30, 5), Color::White()));
}

TEST_F(RenderTest, FramePassesDrawInOrderIntoTheFrame) {
    auto red = gp::test::ColorMaterial("Unlit", RED);
    auto green = gp::test::ColorMaterial("Unlit", GREEN);
    auto pass = [](std::shared_ptr<Material> m, float size, bool clear) {
        return [m, size, clear](RenderTarget& target) {
            RenderQueue queue;
            queue.Add(*MeshPrimitives::Quad(), *m, Trs({0, 0, 0}, {1, 0, 0, 0}, Vec3(size)));
            CameraView cam = gp::test::OrthoCamera();
            if (!clear) cam.clear = ClearMode::DEPTH_ONLY;
            Renderer::Render(cam, queue, target);
        };
    };
    // Added out of order: the small green square must land on top of the big red one.
    const int overlay = Renderer::AddFramePass(10, pass(green, 2, false));
    const int scene = Renderer::AddFramePass(0, pass(red, 6, true));
    Renderer::RenderFrame();
    Image img = Renderer::FrameTarget().ReadPixels();
    EXPECT_EQ(Renderer::Stats().drawCalls, 2);
    EXPECT_TRUE(Near(MeanAround(img, img.width / 2.0f, img.height / 2.0f, 3), GREEN));
    Renderer::RemoveFramePass(overlay);
    Renderer::RenderFrame();
    img = Renderer::FrameTarget().ReadPixels();
    EXPECT_TRUE(Near(MeanAround(img, img.width / 2.0f, img.height / 2.0f, 3), RED));
    Renderer::RemoveFramePass(scene);
}

TEST_F(RenderTest, AQuadOverAlphaDrawsWhatTheWholeQuadDraws) {
    // Transparent but for a blob at the top left, one texel in the middle and a strip along the
    // right edge (which a repeating texture filters into the left one); mipmapped, as pictures are.
    Image picture(64, 64, Color::Clear());
    for (int y = 2; y < 14; ++y)
        for (int x = 3; x < 12; ++x) picture.SetPixel(x, y, Color(0.9f, 0.2f, 0.1f, 0.8f));
    picture.SetPixel(33, 31, Color(0.1f, 0.8f, 0.2f, 1));
    for (int y = 40; y < 64; ++y) picture.SetPixel(63, y, Color(1, 1, 1, 0.5f));
    auto texture = std::make_shared<Texture>(picture);
    auto material = Material::Create("Paper");
    material->SetTexture("_MainTex", texture);
    material->SetBlendMode(BlendMode::ALPHA);
    const std::shared_ptr<Mesh> trimmed = MeshPrimitives::CreateQuadOverAlpha(picture, 8, 2);
    EXPECT_LT(trimmed->TriangleCount(), 40u);  // a few runs of cells, not the 64 cells
    RenderTarget target(200, 100);
    const auto draw = [&](const Mesh& mesh) {
        RenderQueue queue;
        queue.Add(mesh, *material,
                  Trs({0, 0, 0}, glm::angleAxis(glm::radians(50.0f), Vec3(1, 0, 0)), Vec3(9)));
        Renderer::Render(Perspective(), queue, target);
        return target.ReadPixels();
    };
    const Image whole = draw(*MeshPrimitives::Quad()), over = draw(*trimmed);
    int shown = 0, differing = 0;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            const Color a = whole.GetPixel(x, y), b = over.GetPixel(x, y);
            shown += a.r > 0.3f;
            differing +=
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2.0f / 255.0f;
        }
    EXPECT_GT(shown, 20) << "the picture shows";
    // Elsewhere only the rounding of the interpolated UVs differs. The quad's own edge, which the
    // trimmed mesh cuts into pieces, rounds a little differently: a pixel whose centre lies on it
    // may fall the other way.
    EXPECT_LE(differing, 4);

    // An opaque picture keeps the whole quad; one without alpha anywhere draws nothing.
    EXPECT_EQ(MeshPrimitives::CreateQuadOverAlpha(Image(16, 16, Color::White()), 8, 2),
              MeshPrimitives::Quad());
    EXPECT_EQ(MeshPrimitives::CreateQuadOverAlpha(Image(16, 16, Color::Clear()), 8, 2)->TriangleCount(), 0u);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrameSize) {
    const auto path = std::filesystem::temp_directory_path() / "gp_render_test" / "frame.png";
    std::filesystem::remove(path);
    Renderer::BeginFrame(320, 240);
    Renderer::Render(gp::test::OrthoCamera(5, GREEN), RenderQueue(), Renderer::FrameTarget());
    std::string error;
    ASSERT_TRUE(Renderer::SaveScreenshot(path, &error)) << error;
    auto img = Image::LoadPng(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 240);
    EXPECT_TRUE(Near(img->GetPixel(160, 120), GREEN));
}

}  // namespace

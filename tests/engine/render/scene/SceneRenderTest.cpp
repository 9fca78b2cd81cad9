// Scenes authored in JSON, drawn by the engine's scene pass into the offscreen frame and checked
// by regions with tolerances.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/render/scene/SceneRenderFixture.h"

namespace gp {
namespace {

using test::MeanAround;
using test::Near;

const Color RED(1, 0, 0), GREEN(0, 1, 0), BLUE(0, 0, 1), WHITE(1, 1, 1), BLACK(0, 0, 0);
const Color YELLOW(1, 1, 0), MAGENTA(1, 0, 1);
const Color BACKGROUND(0.125f, 0.125f, 0.25f);

class SceneRender : public test::SceneRenderTest {};

// The rectangle is half open, x0 to x1 - 1 and y0 to y1 - 1, with y counted from the bottom.
// GetPixel is given rows from the top, hence the flip: in a 200 pixel high image y = 0 reads row
// 199. The bounds are not clamped, so callers keep them inside the image.
int CountNear(const Image& img, int x0, int y0, int x1, int y1, Color c, float tolerance = 0.1f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(img.GetPixel(x, img.height - 1 - y), c, tolerance) ? 1 : 0;
    return n;
}

// Pixels of colour c in column x, rows y0 to y1 from the bottom.
int ColumnRun(const Image& img, int x, int y0, int y1, Color c) {
    // The end is exclusive, so x + 1 makes the rectangle one pixel wide and the count is a height
    // in pixels.
    return CountNear(img, x, y0, x + 1, y1, c);
}

TEST_F(SceneRender, AuthoredSceneDrawsRenderersParticlesAndALine) {
    WriteMaterial("Materials/Red", "Unlit", "#FF0000");
    WriteMaterial("Materials/Green", "Unlit", "#00FF00");
    WriteMaterial("Materials/White", "Unlit", "#FFFFFF");
    // The extra text is pasted straight after the closing brace of "colors", so it has to bring
    // its own leading comma to keep the JSON valid.
    WriteMaterial("Materials/Flat", "Unlit", "#FFFFFF", R"(, "cull": "off")");
    // 200 x 200 pixels, orthographic half height 5: 20 pixels per unit, the origin at the centre.
    m_assets.Write("scenes/Authored.scene.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {
         "m_orthographic": true, "m_orthographicSize": 5, "m_backgroundColor": "#202040",
         "m_cullingMask": ["Default"]}}]},
      {"name": "RedCube", "position": [-2.5, 2.5, 0], "rotation": [0, 0, 45], "scale": 2,
       "components": [{"type": "MeshRenderer", "fields": {"m_mesh": "Builtin/Cube", "m_material": "Materials/Red"}}]},
      {"name": "GreenSphere", "position": [2.5, 2.5, 0], "scale": 2,
       "components": [{"type": "MeshRenderer", "fields": {"m_mesh": "Builtin/Sphere", "m_material": "Materials/Green"}}]},
      {"name": "OnAnotherLayer", "layer": "Sparkles", "scale": 1.5,
       "components": [{"type": "MeshRenderer", "fields": {"m_mesh": "Builtin/Cube", "m_material": "Materials/White"}}]},
      {"name": "Confetti", "position": [-2.5, -2.5, 0],
       "components": [{"type": "ParticleSystem", "fields": {
         "m_duration": 1, "m_looping": false, "m_rateOverTime": 0, "m_bursts": [{"time": 0, "count": 300}],
         "m_startSpeed": 0, "m_startLifetime": 10, "m_startSize": 0.25, "m_shape": "SPHERE", "m_radius": 1.2,
         "m_startColor": {"mode": "RANDOM_COLOR", "gradient": {"mode": "FIXED", "colorKeys": [
           {"color": "#FFFF00", "time": 0.5}, {"color": "#FF00FF", "time": 1}]}},
         "m_material": "Materials/Flat", "m_randomSeed": 7}}]},
      {"name": "Line",
       "components": [{"type": "LineRenderer", "fields": {
         "m_positions": [[1, -2.5, 0], [4.5, -2.5, 0]], "m_widthCurve": [[0, 1.0], [1, 0.2]]}}]}
    ]})");
    // The materials and the scene have to be on disk before this call, because the restarted
    // engine loads the scene at its first frame.
    StartRendering(200, 200, "Authored");
    // The confetti has speed 0 and a lifetime of 10, so the burst from time 0 is still where it
    // appeared when the picture is read.
    Frame(2);
    const Image img = LastFrame("authored-scene");
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 200);

    // A world position lands on pixel 100 + 20 * unit, so (-2.5, 2.5) is (50, 150), counted from
    // the bottom left.
    EXPECT_TRUE(Near(MeanAround(img, 50, 150, 6), RED)) << "the cube, top left";
    // The cube is 2 units or 40 pixels wide. Unturned, its top edge would be at 150 + 20 = 170;
    // turned 45 degrees, its corner reaches 150 + 20 * 1.414, about 178. Row 172 is therefore red
    // only when the rotation was applied.
    EXPECT_TRUE(Near(MeanAround(img, 50, 150 + 22, 2), RED)) << "turned 45 degrees, its corner reaches up";
    EXPECT_TRUE(Near(MeanAround(img, 150, 150, 6), GREEN)) << "the sphere, top right";
    // The cube on the Sparkles layer is 1.5 units wide and would cover pixels 85 to 115 here, so a
    // mask that let it through would turn this sample white.
    EXPECT_TRUE(Near(MeanAround(img, 100, 100, 6), BACKGROUND)) << "the culling mask leaves out Sparkles";
    EXPECT_TRUE(Near(MeanAround(img, 100, 20, 6), BACKGROUND));

    // Confetti in both colours of the stepped gradient, and nothing else, around its emitter.
    const int yellow = CountNear(img, 30, 30, 70, 70, YELLOW);
    const int magenta = CountNear(img, 30, 30, 70, 70, MAGENTA);
    // The region is 40 x 40 = 1600 pixels around the emitter at (50, 50), and a particle is 0.25 *
    // 20 = 5 pixels across. The stepped gradient changes colour at 0.5, so each colour gets about
    // half of the 300 particles. The bound is low because particles overlap.
    EXPECT_GT(yellow, 150);
    EXPECT_GT(magenta, 150);
    EXPECT_EQ(CountNear(img, 30, 30, 70, 70, RED, 0.3f), 0) << "no blended colours between the keys";

    // The line is white; its width follows the curve from 1 unit at the start to 0.2 at the end.
    EXPECT_NEAR(ColumnRun(img, 127, 20, 80, WHITE), 0.9 * 20, 3) << "near the start";
    // Column 183 is x = 4.15, which is (4.15 - 1) / 3.5 = 0.9 along the line. The width there is 1
    // - 0.9 * 0.8 = 0.28 units, about 5.6 pixels. Rows 20 to 80 leave room on both sides of the
    // line's centre at row 50.
    EXPECT_NEAR(ColumnRun(img, 183, 20, 80, WHITE), 0.28 * 20, 2) << "near the end";
    EXPECT_TRUE(Near(MeanAround(img, 195, 50, 2), BACKGROUND)) << "the line ends at x = 4.5";

    // Two renderers, one batch of particles, one line.
    EXPECT_EQ(Renderer::Stats().drawCalls, 4);
}

// The front camera comes first in the file on purpose: drawn in file order, the back camera would
// clear the whole frame last and wipe out the blue viewport. Only sorting by m_depth gives the
// expected picture.
TEST_F(SceneRender, CamerasDrawInDepthOrderIntoTheirViewports) {
    WriteMaterial("Materials/Red", "Unlit", "#FF0000");
    // 200 x 100. The back camera fills the frame; the front one, drawn after it (higher depth),
    // takes the right half from x = 0.5 and the top half from y = 0.5, and clears it to blue.
    m_assets.Write("scenes/TwoCameras.scene.json", R"({"objects": [
      {"name": "Front", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"m_orthographic": true, "m_depth": 1,
         "m_backgroundColor": "#0000FF", "m_rect": [0.5, 0.5, 0.5, 0.5]}}]},
      {"name": "Back", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"m_orthographic": true, "m_depth": -1,
         "m_backgroundColor": "#00FF00"}}]},
      {"name": "Cube", "components": [{"type": "MeshRenderer", "fields": {
         "m_mesh": "Builtin/Cube", "m_material": "Materials/Red"}}]}
    ]})");
    StartRendering(200, 100, "TwoCameras");
    Frame(2);
    const Image img = LastFrame("two-cameras");

    EXPECT_TRUE(Near(MeanAround(img, 20, 20, 4), GREEN)) << "the back camera's background";
    EXPECT_TRUE(Near(MeanAround(img, 190, 90, 4), BLUE)) << "the front camera's viewport";
    // The back camera draws 10 pixels per unit, so its cube covers columns 95 to 105 and rows 45
    // to 55. The front viewport starts at (100, 50) and clears the upper right quarter of it, so
    // the sample has to stay to the lower left.
    EXPECT_TRUE(Near(MeanAround(img, 97, 47, 1), RED)) << "the back camera shows the cube at the centre";
    // The front camera shows a 1-unit cube at the centre of its 100 x 50 viewport: orthographic
    // half height 5 over 50 pixels is 5 pixels per unit.
    EXPECT_TRUE(Near(MeanAround(img, 150, 75, 1), RED));
    // The front camera's cube ends at row 77.5. At the back camera's 10 pixels per unit it would
    // reach row 80 and colour part of this sample.
    EXPECT_TRUE(Near(MeanAround(img, 150, 75 + 5, 1), BLUE));
}

TEST_F(SceneRender, SharedMaterialRecoloursEveryRendererThatHasNoInstance) {
    WriteMaterial("Materials/Paint", "Unlit", "#FF0000");
    // Three unit quads in a row, 20 pixels per unit.
    m_assets.Write("scenes/Shared.scene.json", R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"m_orthographic": true, "m_backgroundColor": "#000000"}}]},
      {"name": "A", "position": [-2, 0, 0], "components": [{"type": "MeshRenderer", "fields": {
         "m_mesh": "Builtin/Quad", "m_material": "Materials/Paint"}}]},
      {"name": "B", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "fields": {
         "m_mesh": "Builtin/Quad", "m_material": "Materials/Paint"}}]},
      {"name": "C", "position": [2, 0, 0], "components": [{"type": "MeshRenderer", "fields": {
         "m_mesh": "Builtin/Quad", "m_material": "Materials/Paint"}}]}
    ]})");
    StartRendering(200, 200, "Shared");
    // The scene is loaded by this frame, so the search for renderers has to come after it.
    Frame(1);
    auto renderers = FindObjectsOfType<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 3u);
    // The checks below rely on the list following the file's order: b must be the quad at x = 0,
    // which is sampled at column 100.
    MeshRenderer* a = renderers[0];
    MeshRenderer* b = renderers[1];
    MeshRenderer* c = renderers[2];
    const std::shared_ptr<Material> shared = a->GetSharedMaterial();
    ASSERT_TRUE(shared);
    EXPECT_EQ(b->GetSharedMaterial(), shared) << "one material file, one shared object";
    EXPECT_FALSE(a->HasMaterialInstance()) << "reading the shared material copies nothing";

    // The first GetMaterial call gives b a copy of its own, so the blue goes to the copy while
    // GetSharedMaterial still returns the original.
    b->GetMaterial()->SetColor(BLUE);
    EXPECT_TRUE(b->HasMaterialInstance());
    EXPECT_NE(b->GetMaterial(), shared);
    EXPECT_EQ(b->GetMaterial(), b->GetMaterial()) << "the instance is made once";
    EXPECT_EQ(b->GetSharedMaterial(), shared);
    EXPECT_EQ(b->GetMaterial()->Name(), "Materials/Paint (Instance)");
    // The shared colour changes after the instance exists, which shows that the copy no longer
    // follows its source. LastFrame reads what was already drawn, so a new frame is needed before
    // the picture is checked.
    shared->SetColor(GREEN);
    Frame(1);
    const Image img = LastFrame("shared-material");
    EXPECT_TRUE(Near(MeanAround(img, 60, 100, 4), GREEN));
    EXPECT_TRUE(Near(MeanAround(img, 100, 100, 4), BLUE)) << "the instance keeps its own colour";
    EXPECT_TRUE(Near(MeanAround(img, 140, 100, 4), GREEN));
    // A and C have the same mesh and material and still count as two draws.
    EXPECT_EQ(Renderer::Stats().drawCalls, 3);

    // A new shared material drops the instance.
    b->SetSharedMaterial(shared);
    // The material just set is the one b already shared, so the instance has to go even when the
    // shared pointer does not change.
    EXPECT_FALSE(b->HasMaterialInstance());
    (void)c;
}

TEST_F(SceneRender, TheProgramWritesTheLastFrameOfTheSceneAsAScreenshot) {
    WriteMaterial("Materials/Red", "Unlit", "#FF0000");
    m_assets.Write("scenes/Shot.scene.json", R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"m_orthographic": true, "m_backgroundColor": "#0000FF",
         "m_rect": [0, 0.25, 1, 0.5]}}]},
      {"name": "Cube", "scale": 2, "components": [{"type": "MeshRenderer", "fields": {
         "m_mesh": "Builtin/Cube", "m_material": "Materials/Red"}}]}
    ]})");
    const auto png = m_data / "shot.png";
    // The program runs as a separate process on this test's own folders, so the scene and material
    // files must be written before it starts.
    const test::ProcessResult r = test::RunProcess(
        test::GlitterpotExe(),
        {"--headless", "--assets-dir", m_assets.Path().string(), "--data-dir", m_data.Path().string(),
         "--scene", "Shot", "--window", "120x200", "--frames", "3", "--screenshot", png.string()},
        {"SDL_VIDEODRIVER=offscreen"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string error;
    const auto img = Image::LoadPng(png, &error);
    ASSERT_TRUE(img) << error << "\n" << r.output;
    ASSERT_EQ(img->width, 120);
    ASSERT_EQ(img->height, 200);
    // The viewport covers a quarter to three quarters of 200 rows, 50 to 150, and row 20 is
    // outside what the camera clears. Inside it, 10 pixels per unit put the 2-unit cube at columns
    // 50 to 70 and rows 90 to 110.
    EXPECT_TRUE(Near(MeanAround(*img, 60, 20, 5), BLACK)) << "below the viewport";
    EXPECT_TRUE(Near(MeanAround(*img, 10, 100, 5), BLUE));
    EXPECT_TRUE(Near(MeanAround(*img, 60, 100, 5), RED)) << "the cube at the centre of the viewport";
}

}  // namespace
}  // namespace gp

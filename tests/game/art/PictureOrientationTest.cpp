// A layer quad placed as level scenes place it shows its mask upright to the player's camera: the
// picture's top left lands at the top left of the screen, neither mirrored nor upside down, both
// as a child of the paper and at rest in the world.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "game/art/PaperFace.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/render/scene/SceneRenderFixture.h"

namespace {

using gp::Color;
using Json = nlohmann::json;

// MARK is the material's #E61A1A as fractions: 230 / 255 is about 0.90 and 26 / 255 about 0.10.
// The colour checks allow 0.1, far less than the gap between MARK and the white paper in green and
// blue.
const Color MARK(0.9f, 0.1f, 0.1f), PAPER(1, 1, 1);

Json Vec(gp::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

class PictureOrientation : public gp::test::SceneRenderTest {
protected:
    // A mask whose top left quarter alone is covered.
    void WriteMarkedMask() {
        // 40 by 60 has the 2 to 3 shape of the paper's face, so the mask is not stretched. It
        // starts fully transparent, and the loops cover columns 0 to 19 of rows 0 to 29.
        gp::Image mask(40, 60, Color(1, 1, 1, 0));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x) mask.SetPixel(x, y, Color(1, 1, 1, 1));
        ASSERT_TRUE(mask.SavePng(m_assets / "art/Mark.png"));
        // The white mask takes its red from the material's colour. With culling off, a quad turned
        // the wrong way round still draws, so a mirrored picture shows up as misplaced colour and
        // not as a missing layer.
        WriteMaterial(
            "Materials/Mark", "Unlit", "#E61A1A",
            R"(, "textures": {"_MainTex": "art/Mark"}, "blend": "alpha", "cull": "off", "queue": 3001)");
        WriteMaterial("Materials/Paper", "Unlit", "#FFFFFF");
    }
};

TEST_F(PictureOrientation, TopLeftOfThePictureIsTopLeftForThePlayer) {
    WriteMarkedMask();
    // The common part of both layers. It has no position or rotation; each case copies it and adds
    // its own.
    const Json quad{{"name", "Layer"},
                    {"scale", Vec(PaperFace::QUAD_SCALE)},
                    {"components",
                     {{{"type", "MeshRenderer"},
                       {"fields", {{"m_mesh", "Builtin/Quad"}, {"m_material", "Materials/Mark"}}}}}}};
    // The board is 0.1 thick and centred 0.05 below TOP, which puts its upper face exactly at TOP,
    // the height the layers are lifted from.
    const Json board{{"name", "Board"},
                     {"position", {0, PaperFace::TOP - 0.05f, 0}},
                     {"scale", {2 * PaperFace::HALF_WIDTH, 0.1, 2 * PaperFace::HALF_DEPTH}},
                     {"components",
                      {{{"type", "MeshRenderer"},
                        {"fields", {{"m_mesh", "Builtin/Cube"}, {"m_material", "Materials/Paper"}}}}}}};
    // The camera stands 16 up and 12 back and looks down at 55 degrees. Its view meets height 0
    // about 16 / tan 55 = 11.2 further on, near z = -0.8, close to the middle of the paper.
    const Json camera{{"name", "Main Camera"},
                      {"tag", "MainCamera"},
                      {"position", {0, 16, -12}},
                      {"rotation", {55, 0, 0}},
                      {"components", {{{"type", "Camera"}, {"fields", {{"m_fieldOfView", 50}}}}}}};

    Json underPaper = quad;
    // Position and rotation are relative to the paper here, so the layer lands correctly only when
    // combined with the paper's own pose.
    underPaper["position"] = Vec(PaperFace::LocalPosition(PaperFace::LayerLift(0)));
    underPaper["rotation"] = Vec(PaperFace::LOCAL_ROTATION);
    // This object has no mesh of its own; the white surface comes from the board in both cases, so
    // they differ in nothing but how the layer is placed.
    const Json paper{{"name", "Paper"},
                     {"position", Vec(PaperFace::PAPER_POSITION)},
                     {"rotation", Vec(PaperFace::PAPER_ROTATION)},
                     {"children", {underPaper}}};
    Json atRest = quad;
    atRest["position"] = {0, PaperFace::TOP + PaperFace::LayerLift(0), 0};
    atRest["rotation"] = Vec(PaperFace::WORLD_ROTATION);

    const struct {
        const char* name;
        Json layer;
    } cases[] = {{"as a child of the paper", paper}, {"at rest in the world", atRest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write the same scene file, so it has to be written before rendering starts on
        // it.
        m_assets.Write("scenes/Mark.scene.json", Json{{"objects", {camera, board, c.layer}}}.dump());
        StartRendering(540, 960, "Mark");
        // A skip inside StartRendering ends that call but not this test, so the test must return
        // before it reads a frame.
        if (IsSkipped()) return;
        Frame(2);
        const gp::Image img = LastFrame("picture-orientation");
        gp::Camera* cam = gp::Camera::Main();
        ASSERT_NE(cam, nullptr);
        // Goes from picture fractions to a point on the paper's upper face and on to the screen.
        // FromPicture's second value is the world z, and v grows downwards in the picture while
        // screen y grows upwards.
        auto at = [&](float u, float v) {
            const gp::Vec2 xz = PaperFace::FromPicture(u, v);
            return cam->WorldToScreenPoint({xz.x, PaperFace::TOP, xz.y});
        };
        // The middles of three quarters of the picture: in the mask they are pixels (10, 15),
        // which is covered, and (30, 15) and (10, 45), which are clear.
        const gp::Vec3 topLeft = at(0.25f, 0.25f), topRight = at(0.75f, 0.25f), bottomLeft = at(0.25f, 0.75f);
        EXPECT_LT(topLeft.x, topRight.x) << "the picture's left is the player's left";
        EXPECT_GT(topLeft.y, bottomLeft.y) << "the picture's top is the far edge, higher on the screen";
        // A mirrored picture would put the mark at topRight, one upside down at bottomLeft, and
        // one turned half round at neither, which leaves topLeft white. Each of these mistakes
        // therefore fails at least one of the three checks.
        EXPECT_TRUE(gp::test::Near(gp::test::MeanAround(img, topLeft.x, topLeft.y, 4), MARK, 0.1f));
        EXPECT_TRUE(gp::test::Near(gp::test::MeanAround(img, topRight.x, topRight.y, 4), PAPER, 0.1f));
        EXPECT_TRUE(gp::test::Near(gp::test::MeanAround(img, bottomLeft.x, bottomLeft.y, 4), PAPER, 0.1f));
    }
}

}  // namespace

// Landed glitter stamped on the paper looks as every grain drawn one by one does. The same play
// (the glitter simulation is deterministic for a seed) runs twice, stamped and with every grain
// drawn by itself, and the pictures at its checkpoints are compared: mid-pour (landed and flying
// grains over the glue), after the light turns, with the paper lifted and held, while it sways,
// and after shake-offs have sent grains sliding away. Headless under the offscreen driver, at
// 540 x 960.
//
// Tolerances, and why:
// - Paper at rest or held still: the stamp holds each grain pixel as the camera saw it, so the two
//   pictures differ only where the stamp stores less than the shader had: the colour in 8 bits a
//   channel and the flake's normal in 12 + 12 bits (the sparkle normal is kept exact). That moves
//   a pixel by a step or two of 1/255, and a few pixels on the sharp edge of a highlight by more.
//   So at most 0.2% of the pixels may differ by more than 3/255.
// - Paper swaying in the hands: drawn grains keep their world orientation while the paper turns
//   under them; the stamp shows each one as it lay on the paper, turned with it. Grains are a few
//   pixels across, so single pixels at their edges differ, but what a person sees (the colour of
//   every small patch of the picture) hardly does: at most 2% of the 16 x 16 blocks may differ in
//   their mean by more than 6/255 and none by more than 16/255 (a patch where a grain or two lie
//   alone), and the whole pictures' means by at most 1/255.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/FrameStages.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Stamped.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/art/ArtLayer.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/GlitterFallOff.h"
#include "game/glitter/StampLandedGlitterSystem.h"
#include "tests/support/EngineFixture.h"
#include "tools/glitter_sim/GlitterScenario.h"

namespace {

using namespace glitter_scenario;

struct Difference {
    double pixelsOver = 0;  // share of pixels differing by more than the threshold
    float worstBlock = 0;   // largest difference of a 16 x 16 block's mean, 0..1
    double blocksOver = 0;  // share of blocks whose means differ by more than 6/255
    float wholeMean = 0;    // difference of the whole pictures' means, 0..1
};

Difference Compare(const gp::Image& a, const gp::Image& b, float threshold) {
    Difference d;
    long over = 0, blocks = 0;
    double sumA = 0, sumB = 0;
    for (int by = 0; by + 16 <= a.height; by += 16) {
        for (int bx = 0; bx + 16 <= a.width; bx += 16) {
            float blockA[3] = {}, blockB[3] = {};
            for (int y = by; y < by + 16; ++y) {
                for (int x = bx; x < bx + 16; ++x) {
                    const gp::Color ca = a.GetPixel(x, y), cb = b.GetPixel(x, y);
                    const float m =
                        std::max({std::abs(ca.r - cb.r), std::abs(ca.g - cb.g), std::abs(ca.b - cb.b)});
                    over += m > threshold;
                    blockA[0] += ca.r, blockA[1] += ca.g, blockA[2] += ca.b;
                    blockB[0] += cb.r, blockB[1] += cb.g, blockB[2] += cb.b;
                }
            }
            float block = 0;
            for (int c = 0; c < 3; ++c) {
                block = std::max(block, std::abs(blockA[c] - blockB[c]) / 256);
                sumA += blockA[c];
                sumB += blockB[c];
            }
            d.worstBlock = std::max(d.worstBlock, block);
            d.blocksOver += block > 6.0f / 255;
            ++blocks;
        }
    }
    const double pixels = double(a.width) * a.height;
    d.pixelsOver = double(over) / pixels;
    d.blocksOver /= double(std::max(1L, blocks));
    d.wholeMean = float(std::abs(sumA - sumB) / (pixels * 3));
    return d;
}

class StampedGlitterLookTest : public gp::test::EngineTest {
protected:
    // The glitter test scene with the glue of the layer under the grains and pot 0 pouring; drawn
    // stamped, or every grain by itself.
    void Start(bool stamped) {
        gp::EngineSettings s = m_settings;
        s.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
        s.renderHeadless = true;
        s.fixedDt = DT;
        s.seed = 3;
        s.firstScene = SCENE;
        StartEngine(s);
        if (!gp::Window::HasGraphics()) GTEST_SKIP() << "no GL context under the offscreen driver";
        gp::Renderer::SetMainLight(gp::MainLight{});
        Stamping()->SetStamping(stamped);
        Frame();
        m_level = FindLevel();
        ASSERT_TRUE(m_level);
        m_paper = m_level->GetArtLayer()->GetTransform();
        gp::GameObject* glue = gp::GameObject::Create("Glue", m_paper);
        glue->GetTransform()->SetLocalPosition({0, 0.512f, 0});
        glue->GetTransform()->SetLocalEulerAngles({90, 0, 0});
        glue->GetTransform()->SetLocalScale({10, 15, 1});
        auto* renderer = glue->AddComponent<gp::MeshRenderer>();
        renderer->SetMesh(gp::Assets::Load<gp::Mesh>("Builtin/Quad"));
        renderer->SetSharedMaterial(gp::Assets::Load<gp::Material>("Materials/Glue"));
        m_pot = m_level->GetGlitterPot(0);
        GameplayEvents::SendFadeInArtLayerEvent(0);
        SetPouring(m_pot, true);
        m_frame = 0;
    }

    StampLandedGlitterSystem* Stamping() {
        return gp::World::Default().GetSystem<StampLandedGlitterSystem>();
    }
    std::size_t Count(const gp::QueryDesc& d) { return gp::World::Default().Store().CreateQuery(d).Count(); }

    // The glitter systems alone (no drawing), then a few whole frames: grains land, and some are
    // in the air when the picture is taken.
    void Pour(int frames) {
        gp::World& world = gp::World::Default();
        for (int f = 0; f < frames; ++f) {
            m_pot->GetTransform()->SetPosition(PotOnRaster(m_frame++));
            gp::Time::BeginFrame(DT);
            world.Update(gp::SystemPhase::INITIALIZATION);
            world.Update(gp::SystemPhase::SIMULATION);
            world.CompleteAllJobs();
        }
        for (int f = 0; f < 3; ++f) {
            m_pot->GetTransform()->SetPosition(PotOnRaster(m_frame++));
            Frame();
        }
    }

    // The hands hold the paper up as their animation does, turned towards the camera, swaying by
    // `sway` degrees; one frame.
    void Hold(float sway) {
        m_paper->SetLocalPosition({0, 1.5f, 1.4f});
        m_paper->SetLocalEulerAngles({16 + sway, 180, sway});
        Frame();
    }

    // The last frame drawn.
    gp::Image Shot(bool stamped) {
        gp::Image img = gp::Renderer::FrameTarget().ReadPixels();
        if (const char* keep = std::getenv("GP_KEEP_FRAMES"); keep && *keep) {
            img.SavePng(std::string(keep) + "/" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                        std::to_string(m_shots.size()) + (stamped ? "-stamped" : "-every-grain") + ".png");
        }
        m_shots.push_back(img);
        return img;
    }

    // The pictures that the two plays took at the same checkpoint.
    void ExpectSameAtRest(std::size_t shot) {
        const Difference d = Compare(m_stamped.at(shot), m_everyGrain.at(shot), 3.0f / 255);
        EXPECT_LE(d.pixelsOver, 0.002) << "checkpoint " << shot << ": share of pixels off by more than 3/255";
    }
    void ExpectSameToTheEye(std::size_t shot) {
        const Difference d = Compare(m_stamped.at(shot), m_everyGrain.at(shot), 3.0f / 255);
        EXPECT_LE(d.blocksOver, 0.02) << "checkpoint " << shot << ": share of blocks off by more than 6/255";
        EXPECT_LE(d.worstBlock, 16.0f / 255)
            << "checkpoint " << shot << ": largest difference of a block's mean";
        EXPECT_LE(d.wholeMean, 1.0f / 255) << "checkpoint " << shot << ": difference of the pictures' means";
    }
    // Runs `play` stamped, then again with every grain drawn by itself.
    template <class F>
    void PlayTwice(F play) {
        Start(true);
        if (IsSkipped() || HasFatalFailure()) return;
        play(true);
        m_stamped = std::move(m_shots);
        m_shots.clear();
        Start(false);
        if (HasFatalFailure()) return;
        play(false);
        m_everyGrain = std::move(m_shots);
        ASSERT_EQ(m_stamped.size(), m_everyGrain.size());
    }

    Level* m_level = nullptr;
    GlitterPot* m_pot = nullptr;
    gp::Transform* m_paper = nullptr;
    int m_frame = 0;
    std::vector<gp::Image> m_shots, m_stamped, m_everyGrain;
};

TEST_F(StampedGlitterLookTest, MidPourAndAsTheLightTurns) {
    gp::Image before, after;
    PlayTwice([&](bool stamped) {
        Pour(700);
        const std::size_t landed = Count(gp::QueryDesc().With<LandedGlitterData>());
        ASSERT_GT(landed, 15000u);
        ASSERT_GT(Count(gp::QueryDesc().With<PhysicsStatus>()), 300u) << "grains in the air too";
        Shot(stamped);
        if (stamped) {
            EXPECT_EQ(Stamping()->StampedCount(), landed) << "every landed grain is on the stamp";
            EXPECT_EQ(Count(gp::QueryDesc().With<gp::Stamped>()), landed);
        }
        // The light turns about the vertical, as the level's sun does.
        gp::MainLight light = gp::Renderer::GetMainLight();
        light.direction = glm::angleAxis(glm::radians(40.0f), gp::Vec3(0, 1, 0)) * light.direction;
        gp::Renderer::SetMainLight(light);
        Frame();
        Shot(stamped);
    });
    if (IsSkipped() || HasFatalFailure()) return;
    ExpectSameAtRest(0);
    ExpectSameAtRest(1);
    EXPECT_GT(Compare(m_stamped[0], m_stamped[1], 24.0f / 255).pixelsOver, 0.002)
        << "the highlights moved on the stamped grains";
}

TEST_F(StampedGlitterLookTest, LiftedSwayingAndShakenOff) {
    PlayTwice([&](bool stamped) {
        Pour(500);
        const std::size_t landed = Count(gp::QueryDesc().With<LandedGlitterData>());
        // The layer is complete: the grains in the air go, the landed ones ride the paper.
        SetLayerCompleted(m_level, true);
        SetPouring(m_pot, false);
        Hold(0);
        Hold(0);  // held still: stamped anew as it lies now
        Shot(stamped);
        const std::uint64_t restamps = Stamping()->Restamps();
        Hold(5);  // a tap sways it: the stamp rides the paper, it is not made again
        Shot(stamped);
        Hold(0);
        Hold(0);
        Shot(stamped);
        if (stamped) {
            EXPECT_EQ(Stamping()->Restamps(), restamps) << "back where it was stamped";
        }

        // A shake-off: a share of the grains is loose and slides away, drawn by itself; the
        // stamp is made again from the rest.
        GlitterFallOff::MakeGlitterFallOffPaper(gp::World::Default().Store(), 35);
        Frame();
        Shot(stamped);
        const std::size_t still = Count(gp::QueryDesc().With<LandedGlitterData>());
        ASSERT_LT(still, landed * 7 / 10);
        ASSERT_GT(Count(gp::QueryDesc().With<ReadyToShakeTag>()), 0u) << "loose grains on their way";
        if (stamped) {
            EXPECT_EQ(Stamping()->StampedCount(), still);
            EXPECT_EQ(Count(gp::QueryDesc().With<gp::Stamped, ReadyToShakeTag>()), 0u);
        }
        // The last tap sends every grain off: nothing stays on the stamp.
        GlitterFallOff::MakeGlitterFallOffPaper(gp::World::Default().Store(), 100);
        Frame();
        if (stamped) {
            EXPECT_EQ(Stamping()->StampedCount(), 0u);
            EXPECT_EQ(Count(gp::QueryDesc().With<gp::Stamped>()), 0u);
        }
    });
    if (IsSkipped() || HasFatalFailure()) return;
    ExpectSameAtRest(0);
    ExpectSameToTheEye(1);
    ExpectSameAtRest(2);
    ExpectSameAtRest(3);
}

}  // namespace

// The art piece's layers and coverage probes: glue fading in, probes pulled in and consumed, the
// delayed completion, the vibration cadence and the finished look.
#include <gtest/gtest.h>

#include "core/Umbrella.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Layers.h"
#include "game/art/ArtPiece.h"
#include "game/art/SphereChecker.h"
#include "game/flow/GameplayEvents.h"
#include "tests/game/glitter/GlitterFixture.h"
#include "tests/support/RecordingAudioManager.h"

namespace {

using glitter_test::SetField;

// Drives an art piece through gameplay events and direct probe hits, then checks its layers, its
// list of open probes and the level's completion flag. SetUp builds a piece with three layers,
// each under a switched-off mesh. A test adds probes first and then sends the fade-in event, which
// switches the mesh on, registers its probes and starts the glue fade. Hits shorten the list, and
// emptying it leads to the completion after a delay, so the number of frames run between steps
// matters.
class ArtPieceTest : public glitter_test::GlitterTest {
protected:
    void SetUp() override {
        glitter_test::GlitterTest::SetUp();
        m_level = MakeLevel();
        gp::GameObject* art = gp::GameObject::Create("ArtPiece", m_level->GetTransform());
        // Stays off until the layers, normal map and sparkles are in place, so the component comes
        // to life with its fields filled.
        art->SetActive(false);
        m_art = art->AddComponent<ArtPiece>();
        std::vector<ArtPiece::Layers> layers;
        for (int i = 0; i < 3; ++i) {
            gp::GameObject* mesh = gp::GameObject::Create("Layer" + std::to_string(i), art->GetTransform());
            // Probes added under this mesh stay dormant until the fade-in event switches it on.
            mesh->SetActive(false);
            auto* renderer = mesh->AddComponent<gp::MeshRenderer>();
            // All three layers start from the same shared material, while the tests read each
            // renderer's own through LayerMaterial.
            renderer->SetSharedMaterial(gp::Assets::Load<gp::Material>("Materials/Glue"));
            layers.push_back({renderer, FINISHED[i], gp::Assets::Load<gp::Texture>("Builtin/GlueNormal")});
        }
        SetField(m_art, "m_layers", layers);
        SetField(m_art, "m_glitterNormal", gp::Assets::Load<gp::Texture>("Builtin/GlitterNormal"));
        gp::GameObject* sparkles = gp::GameObject::Create("Sparkles", art->GetTransform());
        sparkles->SetActive(false);
        SetField(m_art, "m_sparkleParticles", std::vector<gp::Ref<gp::GameObject>>{sparkles});
        art->SetActive(true);
    }

    // A probe authored at `world` under layer `layer`'s (switched-off) mesh.
    SphereChecker* AddProbe(int layer, gp::Vec3 world) {
        gp::Transform* mesh = m_art->GetLayers()[layer].layerMesh->GetTransform();
        gp::GameObject* probe = gp::GameObject::Create("Probe", mesh);
        // Set in world space after parenting, so the caller's coordinates hold wherever the art
        // piece stands.
        probe->GetTransform()->SetPosition(world);
        probe->AddComponent<gp::SphereCollider>()->SetIsTrigger(true);
        return probe->AddComponent<SphereChecker>();
    }
    gp::Material* LayerMaterial(int layer) {
        return m_art->GetLayers()[layer].layerMesh->GetMaterial().get();
    }

    // Three different colours, so a layer finished with another layer's colour would show.
    static constexpr gp::Color FINISHED[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    Level* m_level = nullptr;
    ArtPiece* m_art = nullptr;
};

TEST_F(ArtPieceTest, FadingInTheGlueBringsTheLayersProbesToLifePulledIn) {
    SphereChecker* probe = AddProbe(0, {2, 0.1f, 4});
    AddProbe(0, {-3, 0.1f, -2});
    // Belongs to another layer, so it must not count among the two registered below.
    AddProbe(1, {0, 0.1f, 0});
    EXPECT_TRUE(m_art->InactiveSpheres().empty()) << "probes under a switched-off mesh are not alive";

    GameplayEvents::SendFadeInArtLayerEvent(0);
    EXPECT_TRUE(m_art->GetLayers()[0].layerMesh->GetGameObject()->IsActiveSelf());
    ASSERT_EQ(m_art->InactiveSpheres().size(), 2u) << "registered before the handler returned";
    // Read before any frame runs: the pull happens inside the event. It divides x by 2 and z by
    // 1.333 and leaves y alone, so (2, 0.1, 4) becomes about (1, 0.1, 3.0008).
    const gp::Vec3 pulled = probe->GetTransform()->GetPosition();
    EXPECT_NEAR(pulled.x, 1.0f, 1e-5f);
    EXPECT_NEAR(pulled.y, 0.1f, 1e-5f);
    EXPECT_NEAR(pulled.z, 4 / 1.333f, 1e-4f);
    EXPECT_TRUE(LayerMaterial(0)->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(LayerMaterial(0)->GetTexture("_BumpMap"), gp::Assets::Load<gp::Texture>("Builtin/GlueNormal"));
    EXPECT_EQ(LayerMaterial(0)->GetColor("_Color"), gp::Color(1, 1, 1, 0)) << "starts transparent";
    // Runs a little past the end of the fade, so the exact comparison sees the final colour and
    // not a step on the way.
    Frame(95);
    EXPECT_EQ(LayerMaterial(0)->GetColor("_Color"), gp::Color(0.75f, 0.8682f, 1.0f, 0.8f))
        << "lands exactly on the glue colour after 1.5 s";
}

// The pull works on the offset from the art piece. The probe at x = 22 has to land at 20 + 2 / 2 =
// 21; pulled towards the world's origin it would land at 11.
TEST_F(ArtPieceTest, ProbesArePulledTowardsAnArtPieceAwayFromTheOrigin) {
    const gp::Vec3 art(20, 1, -30);
    m_art->GetTransform()->SetPosition(art);
    SphereChecker* probe = AddProbe(0, art + gp::Vec3(2, 0.1f, 4));
    GameplayEvents::SendFadeInArtLayerEvent(0);
    const gp::Vec3 pulled = probe->GetTransform()->GetPosition();
    EXPECT_NEAR(pulled.x, art.x + 1.0f, 1e-4f);
    EXPECT_NEAR(pulled.y, art.y + 0.1f, 1e-4f) << "the height is kept";
    EXPECT_NEAR(pulled.z, art.z + 4 / 1.333f, 1e-4f);
}

TEST_F(ArtPieceTest, ALayerWithAGlueOfItsOwnFadesItInInstead) {
    // Works on a copy, which has to be written back through SetField before the event for the new
    // glue colour to count.
    std::vector<ArtPiece::Layers> layers = m_art->GetLayers();
    const gp::Color dark(0.08f, 0.1f, 0.16f, 0.9f);
    layers[1].glueColour = dark;
    SetField(m_art, "m_layers", layers);
    AddProbe(1, {0, 0.1f, 0});
    GameplayEvents::SendFadeInArtLayerEvent(1);
    Frame(95);
    auto near = [](gp::Color a, gp::Color b) {
        return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
               std::abs(a.a - b.a) < 1e-5f;
    };
    EXPECT_TRUE(near(LayerMaterial(1)->GetColor("_Color"), dark));
    // Layer 2 was given no glue of its own, so it falls back to the shared colour. It has no
    // probes either, and still fades in.
    GameplayEvents::SendFadeInArtLayerEvent(2);
    Frame(95);
    EXPECT_TRUE(near(LayerMaterial(2)->GetColor("_Color"), ArtPiece::GLUE_COLOUR))
        << "the others keep the art piece's";
}

TEST_F(ArtPieceTest, TheLastProbeCompletesTheLayerOnePointTwoSecondsLater) {
    SphereChecker* a = AddProbe(0, {0, 0.1f, 0});
    SphereChecker* b = AddProbe(0, {1, 0.1f, 1});
    GameplayEvents::SendFadeInArtLayerEvent(0);
    // Watches the probe without keeping it alive: it turns false once the probe is destroyed, when
    // the raw pointer can no longer be used.
    const gp::Ref<SphereChecker> hitFirst(a);
    a->TriggerSphereCheck();
    // Possible because the probe is destroyed only when the frame runs, so it can still be hit
    // here. The count must go from 2 to 1 and not on to 0.
    a->TriggerSphereCheck();  // a second hit of the same probe changes nothing
    EXPECT_EQ(m_art->InactiveSpheres().size(), 1u);
    Frame();
    EXPECT_FALSE(hitFirst) << "a consumed probe is destroyed";
    b->TriggerSphereCheck();
    EXPECT_TRUE(m_art->InactiveSpheres().empty());
    // The list is empty at once but the completion waits: 60 frames are too few, and the 20 after
    // them carry it past the delay.
    Frame(60);
    EXPECT_FALSE(m_level->LayerCompleted()) << "not at once";
    Frame(20);
    EXPECT_TRUE(m_level->LayerCompleted()) << "1.2 seconds after the last hit";
}

// Puts a probe in the state where it is alive but no longer listed. Fading in layer 1 drops layer
// 0's probe from the list without destroying it.
TEST_F(ArtPieceTest, AProbeOutsideTheListIsKeptButStillCompletesAnEmptyList) {
    SphereChecker* stray = AddProbe(0, {0, 0.1f, 0});
    SphereChecker* next = AddProbe(1, {1, 0.1f, 1});
    GameplayEvents::SendFadeInArtLayerEvent(0);
    GameplayEvents::SendFadeInArtLayerEvent(1);  // empties the list, then registers layer 1's probe
    ASSERT_EQ(m_art->InactiveSpheres().size(), 1u);
    next->TriggerSphereCheck();
    Frame(80);
    ASSERT_TRUE(m_level->LayerCompleted());
    // Cleared by hand, so that the flag can become true again only through the stray probe's hit.
    SetField(m_level, "m_layerCompleted", false);

    const gp::Ref<SphereChecker> strayRef(stray);
    stray->TriggerSphereCheck();
    Frame();
    EXPECT_TRUE(strayRef) << "not in the list, so not destroyed";
    Frame(80);
    EXPECT_TRUE(m_level->LayerCompleted()) << "the list was empty: its hit starts the completion again";
}

TEST_F(ArtPieceTest, EveryThirdProbeHitVibratesAcrossLayers) {
    // The counter is static and outlives each test, so it is set to a known start.
    SphereChecker::s_hapticsSkipped = 0;
    std::vector<SphereChecker*> probes;
    for (int i = 0; i < 4; ++i) probes.push_back(AddProbe(0, {float(i), 0.1f, 0}));
    for (int i = 0; i < 3; ++i) probes.push_back(AddProbe(1, {float(i), 0.1f, 0}));
    GameplayEvents::SendFadeInArtLayerEvent(0);
    // The counter before each vibration-free hit, 0 again after the hit that vibrates.
    const int after[] = {1, 2, 0, 1};
    // No frame runs between the hits, so the probes already consumed are still there and the
    // pointers in the list stay valid.
    for (int i = 0; i < 4; ++i) {
        probes[i]->TriggerSphereCheck();
        EXPECT_EQ(SphereChecker::s_hapticsSkipped, after[i]) << "hit " << i;
    }
    GameplayEvents::SendFadeInArtLayerEvent(1);
    // These are the fifth and sixth hits overall and take the counter from 1 to 2 and then to 0.
    // Had the new layer restarted the count, it would stand at 2 here.
    probes[4]->TriggerSphereCheck();
    probes[5]->TriggerSphereCheck();
    EXPECT_EQ(SphereChecker::s_hapticsSkipped, 0) << "the cadence carries over to the next layer";
}

TEST_F(ArtPieceTest, AFinishedLayerTakesItsColourTheGlitterLookAndTheSparklesLayer) {
    GameplayEvents::SendFadeInArtLayerEvent(2);
    // Lets the glue fade end first, so that it cannot write over the finished colour.
    Frame(100);
    GameplayEvents::SendArtLayerCompleteEvent(2);
    Frame(30);
    EXPECT_EQ(LayerMaterial(2)->GetColor("_Color"), FINISHED[2]);
    EXPECT_TRUE(LayerMaterial(2)->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(LayerMaterial(2)->GetTexture("_BumpMap"),
              gp::Assets::Load<gp::Texture>("Builtin/GlitterNormal"));
    EXPECT_EQ(m_art->GetLayers()[2].layerMesh->GetGameObject()->GetLayer(),
              gp::Layers::NameToLayer("Sparkles"));
    // Layer 0 was never faded in or completed, so a change that reached its material through the
    // shared one would show here.
    EXPECT_NE(LayerMaterial(0)->GetColor("_Color"), FINISHED[0]) << "other layers untouched";

    gp::GameObject* sparkles = m_art->GetTransform()->Find("Sparkles")->GetGameObject();
    // A finished layer leaves the sparkles off; it takes the level's completion to switch them on.
    EXPECT_FALSE(sparkles->IsActiveSelf());
    GameplayEvents::SendLevelCompleteEvent();
    EXPECT_TRUE(sparkles->IsActiveSelf());
}

TEST_F(ArtPieceTest, AFinishedLayerIsHeardOnceOnASourceOfItsOwn) {
    gp::test::RecordingAudioManager audio;
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(&audio);
    GameplayEvents::SendFadeInArtLayerEvent(1);
    Frame(10);
    EXPECT_TRUE(audio.calls.empty()) << "the glue comes in silently";
    GameplayEvents::SendArtLayerCompleteEvent(1);
    Frame(30);
    // Exactly one call after 30 frames means the sound is not started again while the layer
    // changes its look. The size is asserted because the lines below index into the list.
    ASSERT_EQ(audio.calls.size(), 1u);
    EXPECT_EQ(audio.calls[0].what, "PlayOneShot");
    EXPECT_EQ(audio.calls[0].sound, "LayerComplete");
    // Not on the effects channel, where the pot's sound stops as the layer completes.
    EXPECT_EQ(audio.calls[0].channel, LMAudio::IAudioManager::CHANNEL_ONESHOT);
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(nullptr);
}

}  // namespace

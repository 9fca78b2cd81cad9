/*
 * Checks what a Level answers about its layers, pots and paper, also after the objects behind
 * those answers are destroyed. A new level registers itself with GameManager, UpdateLayerIndex
 * moves it through its three layers, and a layer's colour is read from its pot. The paper's pose
 * comes from the ArtLayer while there is one and from fixed values otherwise.
 */
#include "engine/base/Errors.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;

class LevelStateTest : public GlitterTest {};

TEST_F(LevelStateTest, ALevelRegistersAndReadsAsNoneOnceDestroyed) {
    Level* level = MakeLevel();
    EXPECT_EQ(GameManager::Instance()->Level(), level);
    EXPECT_EQ(level->CurrentLayer(), 0);
    EXPECT_FALSE(level->LayerCompleted());
    EXPECT_FALSE(level->LayersComplete());
    Level* next = MakeLevel();
    EXPECT_EQ(GameManager::Instance()->Level(), next) << "a new level replaces the current one";
    // The first level still exists here, yet the manager does not fall back to it.
    gp::Object::DestroyImmediate(next->GetGameObject());
    EXPECT_EQ(GameManager::Instance()->Level(), nullptr);
}

TEST_F(LevelStateTest, UpdateLayerIndexAdvancesToTheLastLayerThenSetsTheFlag) {
    Level* level = MakeLevel();
    // The first two calls move the index 0 to 1 to 2. The third finds no further layer, keeps 2
    // and raises the flag; a fourth changes nothing.
    const std::pair<int, bool> after[] = {{1, false}, {2, false}, {2, true}, {2, true}};
    for (const auto& [layer, complete] : after) {
        level->UpdateLayerIndex();
        EXPECT_EQ(level->CurrentLayer(), layer);
        EXPECT_EQ(level->LayersComplete(), complete);
    }
}

TEST_F(LevelStateTest, PotsAndColoursByLayer) {
    Level* level = MakeLevel();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(level->GetGlitterColour(i), level->GetGlitterPot(i)->GlitterColor());
    level->UpdateLayerIndex();
    EXPECT_EQ(level->GetCurrentLayerGlitterColour(), level->GetGlitterColour(1));
    // With three pots the valid indices are 0 to 2, so 3 and -1 are the nearest values outside on
    // either side.
    EXPECT_THROW(level->GetGlitterPot(3), gp::IndexError);
    EXPECT_THROW(level->GetGlitterColour(-1), gp::IndexError);
    // The destroyed pot's slot is still in range, so there is no IndexError: the pot reads as
    // null, and the colour, which needs the pot, throws instead.
    gp::Object::DestroyImmediate(level->GetGlitterPot(2)->GetGameObject());
    EXPECT_EQ(level->GetGlitterPot(2), nullptr);
    EXPECT_THROW(level->GetGlitterColour(2), gp::MissingReferenceError);
}

TEST_F(LevelStateTest, ThePaperPoseAndItsAnswersWithoutAPaper) {
    Level* level = MakeLevel(true, {1, 2, 3});
    ArtLayer* paper = gp::FindObjectOfType<ArtLayer>();
    EXPECT_EQ(level->GetArtLayerPosition(), gp::Vec3(1, 2, 3));
    EXPECT_NEAR(glm::distance(level->GetArtLayerRight(), gp::Vec3(-1, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(level->GetArtLayerForward(), gp::Vec3(0, 0, -1)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(level->GetArtLayerUp(), gp::Vec3(0, 1, 0)), 0.0f, 1e-6f);
    paper->GetTransform()->SetPosition({1, 4, 2});
    paper->GetTransform()->SetRotation(gp::EulerDegrees(20, 180, 0));
    // The offset is measured from where the paper started: (1, 4, 2) - (1, 2, 3) = (0, 2, -1).
    EXPECT_EQ(level->GetArtLayerOffset(), gp::Vec3(0, 2, -1));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(glm::abs(glm::dot(level->GetArtLayerRotation(), paper->GetTransform()->GetRotation())), 1.0f,
                1e-5f);

    // Gone with its scene: the fixed point, and the axes of a paper lying flat as authored.
    gp::Object::DestroyImmediate(paper->GetGameObject());
    // The list is built before the first pass, so both levels exist throughout: one that lost its
    // paper and one that never had any. Both must give the same answers.
    for (Level* l : {level, MakeLevel(false)}) {
        EXPECT_EQ(l->GetArtLayerPosition(), gp::Vec3(0, 0.75f, 0));
        EXPECT_EQ(l->GetArtLayerRight(), gp::Vec3(-1, 0, 0));
        EXPECT_EQ(l->GetArtLayerForward(), gp::Vec3(0, 0, -1));
        EXPECT_EQ(l->GetArtLayerUp(), gp::Vec3(0, 1, 0));
        EXPECT_EQ(l->GetArtLayerOffset(), gp::Vec3(0.0f));
        // Compares the effect on a vector: the half turn takes +z to -z.
        EXPECT_NEAR(glm::distance(l->GetArtLayerRotation() * gp::Vec3(0, 0, 1), gp::Vec3(0, 0, -1)), 0.0f,
                    1e-6f);
    }
}

}  // namespace

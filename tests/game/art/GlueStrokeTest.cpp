// The glue shows behind the brush as it sweeps, and all of it once the sweep is over.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Transform.h"
#include "game/art/GlueStroke.h"
#include "game/art/Level.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using glitter_test::SetField;

class GlueStrokeTest : public glitter_test::GlitterTest {};

TEST_F(GlueStrokeTest, TheGlueShowsWhereTheBrushHasBeenAndAllOfItAfterwards) {
    Level* level = MakeLevel(false);
    std::vector<gp::Ref<gp::MeshRenderer>> layers;
    for (int i = 0; i < 3; ++i) {
        auto* mesh = gp::GameObject::Create("Layer" + std::to_string(i), level->GetTransform())
                         ->AddComponent<gp::MeshRenderer>();
        mesh->SetSharedMaterial(gp::Assets::Load<gp::Material>("Materials/Glue"));
        layers.push_back(mesh);
    }
    gp::GameObject* model = gp::Resources::Load("Prefabs/Level/Paintbrush");
    ASSERT_NE(model, nullptr);
    // It wakes at once and starts its sweep; the stroke reads its layers from the first pose on.
    gp::GameObject* brush = gp::Resources::Instantiate(model, level->GetTransform());
    GlueStroke* stroke = brush->GetComponent<GlueStroke>();
    ASSERT_NE(stroke, nullptr);
    SetField(stroke, "m_layerMeshes", layers);
    const gp::Transform* tip = brush->GetTransform()->Find("Tip");
    ASSERT_NE(tip, nullptr);
    const auto reveal = [&](int layer) {
        return layers[layer]->GetMaterial()->GetFloat(GlueStroke::REVEAL_Z);
    };

    float previous = 1e9f, lowestTip = 1e9f;
    for (int frame = 0; frame < 120; ++frame) {  // two seconds: the brush is still on the paper
        Frame();
        lowestTip = std::min(lowestTip, tip->GetPosition().z);
        ASSERT_LE(reveal(0), previous) << "painted stays painted, frame " << frame;
        previous = reveal(0);
    }
    EXPECT_FLOAT_EQ(reveal(0), lowestTip) << "the edge is where the bristles have reached";
    EXPECT_LT(reveal(0), 0.0f) << "past the middle of the paper after two seconds";
    EXPECT_FLOAT_EQ(reveal(1), GlueStroke::OPEN) << "only the layer being painted";
    Frame(60);  // the sweep ends as the brush lifts away
    EXPECT_FLOAT_EQ(reveal(0), GlueStroke::OPEN);
}

}  // namespace

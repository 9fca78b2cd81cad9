// The entity world drawn by the scene pass: one instanced draw call per distinct render data,
// instances taken from the chunk columns.
#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/render/scene/SceneRenderFixture.h"

namespace gp {
namespace {

using test::MeanAround;
using test::Near;

const Color RED(1, 0, 0), GREEN(0, 1, 0), BLUE(0, 0, 1), BLACK(0, 0, 0);

class EntityRender : public test::SceneRenderTest {
protected:
    // An orthographic camera at z = -10 looking along +z over a black background; half height 5.
    static void AddCamera() {
        Camera* cam = GameObject::Create("camera")->AddComponent<Camera>();
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->SetOrthographic(true);
        cam->SetBackgroundColor(BLACK);
    }
};

TEST_F(EntityRender, FiftyThousandEntitiesWithOneRenderMeshAreOneDrawCall) {
    StartRendering(200, 200);
    AddCamera();
    auto material = Material::Create("Unlit", "grains");
    ASSERT_TRUE(material);
    material->SetColor(RED);
    EntityStore& store = World::Default().Store();
    const Entity grain =
        store.CreatePrefab(ComponentSet::Of<Translation, Rotation, NonUniformScale, RenderMesh>());
    store.SetSharedComponent(grain, RenderMesh{MeshPrimitives::Quad(), material, Layers::DEFAULT});
    store.SetComponent(grain, NonUniformScale{Vec3(0.06f)});
    std::vector<Entity> grains(50000);
    store.Instantiate(grain, grains);
    // A square of grains 6 units across at the centre; each turned about the view axis.
    Rng rng(5);
    store.CreateQuery(QueryDesc().Write<Translation, Rotation>()).ForEach([&](Translation& t, Rotation& r) {
        t.value = {rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f), 0};
        r.value = glm::angleAxis(rng.Range(0.0f, 6.28f), Vec3(0, 0, 1));
    });

    Frame(1);
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);
    EXPECT_EQ(Renderer::Stats().instances, 50000);
    Image img = LastFrame("entity-grains-red");
    EXPECT_TRUE(Near(MeanAround(img, 100, 100, 40), RED, 0.1f)) << "the grains cover the square";
    EXPECT_TRUE(Near(MeanAround(img, 10, 10, 5), BLACK)) << "nothing outside it";
    EXPECT_FALSE(Near(MeanAround(img, 10, 10, 5), RED, 0.5f));

    material->SetColor(BLUE);
    Frame(1);
    img = LastFrame("entity-grains-blue");
    EXPECT_TRUE(Near(MeanAround(img, 100, 100, 40), BLUE, 0.1f)) << "the shared material recolours them all";
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);
}

TEST_F(EntityRender, InstancesComeFromTheColumnsAndBatchByRenderData) {
    StartRendering(200, 200);
    AddCamera();
    auto red = Material::Create("Unlit", "red");
    auto green = Material::Create("Unlit", "green");
    ASSERT_TRUE(red && green);
    red->SetColor(RED);
    green->SetColor(GREEN);
    const RenderMesh redQuads{MeshPrimitives::Quad(), red, Layers::DEFAULT};
    const RenderMesh greenQuads{MeshPrimitives::Quad(), green, Layers::DEFAULT};
    EntityStore& store = World::Default().Store();
    // 20 pixels per unit. Red: a plain quad at the top left and a wide one at the bottom. Green:
    // one without a translation, which the transform system gives only a LocalToWorld of its
    // rotation and scale, read from the matrix: 4 units wide at the centre. A red template at the
    // top right is not drawn.
    store.CreateEntityWith(Translation{{-2.5f, 2.5f, 0}}, redQuads);
    store.CreateEntityWith(Translation{{0, -2.5f, 0}}, Rotation{EulerDegrees(0, 0, 90)},
                           NonUniformScale{{1, 6, 1}}, redQuads);
    store.CreateEntityWith(Rotation{EulerDegrees(0, 0, 90)}, NonUniformScale{{1, 4, 1}}, LocalToWorld{},
                           greenQuads);
    const Entity prefab = store.CreatePrefab(ComponentSet::Of<Translation, RenderMesh>());
    store.SetSharedComponent(prefab, redQuads);
    store.SetComponent(prefab, Translation{{2.5f, 2.5f, 0}});

    Frame(1);
    const Image img = LastFrame("entity-columns");
    EXPECT_EQ(Renderer::Stats().drawCalls, 2) << "one per distinct render data";
    EXPECT_EQ(Renderer::Stats().instances, 3);
    EXPECT_TRUE(Near(MeanAround(img, 50, 150, 6), RED));
    EXPECT_TRUE(Near(MeanAround(img, 50, 150 + 14, 2), BLACK)) << "a unit quad: 20 pixels across";
    EXPECT_TRUE(Near(MeanAround(img, 100 + 55, 50, 2), RED)) << "turned a quarter, 6 units wide";
    EXPECT_TRUE(Near(MeanAround(img, 100, 50 + 14, 2), BLACK)) << "and 1 unit high";
    EXPECT_TRUE(Near(MeanAround(img, 100 + 35, 100, 2), GREEN)) << "4 units wide, from its matrix";
    EXPECT_TRUE(Near(MeanAround(img, 100, 100 + 14, 2), BLACK));
    EXPECT_TRUE(Near(MeanAround(img, 150, 150, 10), BLACK)) << "templates are not drawn";
}

}  // namespace
}  // namespace gp

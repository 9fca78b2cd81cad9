/*
 * Loads scenes described in JSON and checks what their conversion leaves in the default world. A
 * spawner's grain prefabs become prefab entities listed in EntityPrefabSingleton, which the spawn
 * system copies from when a pot pours. Conversion shows its results after a frame has run, so the
 * tests load, run a frame and then query the store.
 */
#include <nlohmann/json.hpp>

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformLink.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/CollisionSystem.h"
#include "game/glitter/GlitterSpawnSystem.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;
using Json = nlohmann::json;

class GlitterTemplatesTest : public GlitterTest {
protected:
    // Takes the JSON array of objects as text, wraps it as a scene and runs one frame, so the
    // entities exist when it returns. Malformed text throws in the parser.
    void Load(const std::string& name, const std::string& objects) {
        gp::SceneManager::RegisterScene(name, Json{{"objects", Json::parse(objects)}});
        gp::SceneManager::LoadScene(name);
        Frame();
    }
    // Scene objects are converted into the default world, so these tests cannot use a private one.
    gp::EntityStore& Store() { return gp::World::Default().Store(); }
};

TEST_F(GlitterTemplatesTest, TheTestSceneRegistersItsThreeGrainsInOrder) {
    gp::SceneManager::LoadScene(glitter_scenario::SCENE);
    Frame();
    const std::vector<gp::Entity>& templates = EntityPrefabSingleton::Instance()->Entities;
    ASSERT_EQ(templates.size(), 3u);
    const float radii[] = {0.03f, 0.04f, 0.05f};  // small, medium, large, as authored
    for (std::size_t i = 0; i < 3; ++i) {
        const gp::Entity t = templates[i];
        EXPECT_TRUE(Store().HasComponent<gp::Prefab>(t));
        // A template's tag names the template itself. Copies keep that value, which is how a
        // poured grain can be traced to its source.
        EXPECT_EQ(Store().GetComponent<GlitterTag>(t).Entity, t);
        EXPECT_NEAR(Store().GetComponent<gp::PhysicsCollider>(t).shape.Radius(), radii[i], 1e-6f);
        // Down is negative y, so being below -REST_SPEED means falling faster than the speed that
        // counts as rest.
        EXPECT_LT(Store().GetComponent<gp::PhysicsVelocity>(t).linear.y, -CollisionSystem::REST_SPEED)
            << "a grain leaves the spout too fast to count as settled";
        EXPECT_EQ(Store().GetComponent<gp::PhysicsGravityFactor>(t).value, 1.0f);
        EXPECT_TRUE(Store().GetSharedComponent<gp::RenderMesh>(t).material->HasProperty("_Color"));
    }
    EXPECT_EQ(Store().GetSharedComponent<gp::RenderMesh>(templates[0]).material,
              Store().GetSharedComponent<gp::RenderMesh>(templates[2]).material)
        << "one shared material, so the layer colour reaches every grain";

    const auto shakers = Store().CreateQuery(gp::QueryDesc().Read<GlitterShakerData>()).ToEntityArray();
    ASSERT_EQ(shakers.size(), 1u) << "the spawner's own entity";
    EXPECT_EQ(Store().GetComponent<GlitterShakerData>(shakers[0]).Position, gp::Vec3(0, 15, 0));
}

TEST_F(GlitterTemplatesTest, AnEmptySpawnerRegistersNothingAndNothingIsPoured) {
    Level* level = MakeLevel();
    Load("Empty", R"([ { "name": "Spawner", "components": [ { "type": "ConvertToEntity" },
                          { "type": "ParticleSpawner", "fields": { "m_glitterPrefabs": [] } } ] } ])");
    EXPECT_TRUE(EntityPrefabSingleton::Instance()->Entities.empty());
    // With a layer faded in and its pot open, the empty registry is what holds the spawner back.
    GameplayEvents::SendFadeInArtLayerEvent(0);
    glitter_scenario::SetPouring(level->GetGlitterPot(0), true);
    Frame(3);
    EXPECT_EQ(glitter_scenario::SpawnSystem()->spawned, 0);
    EXPECT_EQ(Store().CreateQuery(gp::QueryDesc().With<GlitterTag>()).Count(), 0u);
}

TEST_F(GlitterTemplatesTest, AParticleBehaviourFliesAndKeepsItsObject) {
    // This conversion mode keeps the GameObject beside its entity, where the spawner's grains
    // exist as entities alone.
    Load("Single", R"([ { "name": "Grain", "position": [1, 2, 3],
        "components": [ { "type": "ConvertToEntity", "fields": { "m_conversionMode": "CONVERT_AND_INJECT_GAME_OBJECT" } },
                        { "type": "ParticleBehaviour" },
                        { "type": "PlayerToEntityConversion", "fields": { "healthValue": 4 } } ] } ])");
    const auto grains = Store().CreateQuery(gp::QueryDesc().Read<PhysicsStatus>()).ToEntityArray();
    ASSERT_EQ(grains.size(), 1u);
    EXPECT_EQ(Store().GetComponent<PhysicsStatus>(grains[0]).Value, PhysicsStatus::FLYING);
    // at(0) throws if the conversion has removed the object from its scene, so this line also
    // depends on the object being kept.
    gp::GameObject* object = gp::SceneManager::GetSceneByName("Single")->GetRootGameObjects().at(0);
    // The link stores the transform's id, not a pointer, so ids are compared.
    EXPECT_EQ(Store().GetComponent<gp::TransformLink>(grains[0]).transform, object->GetTransform()->GetId());
    // The scene gives healthValue 4, so a missing Health component is not just the result of an
    // unset field.
    EXPECT_FALSE(Store().HasComponent<Health>(grains[0])) << "the player conversion adds nothing";
}

}  // namespace

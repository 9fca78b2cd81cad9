/*
 * Loads small JSON scenes through the scene manager, runs a frame and checks the entities that
 * conversion leaves in the default world: their components, the callback order, the templates, the
 * owning scene and the error log. The test behaviours write what they see into static records,
 * because their game objects may be gone by the time a test looks. The fixture clears those
 * records and writes the material and prefab files before a test loads its scene, since the scenes
 * refer to these assets by path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Errors.h"
#include "engine/ecs/ConversionCallbacks.h"
#include "engine/ecs/ConversionContext.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SceneSection.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/TransformLink.h"
#include "engine/ecs/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderMesh.h"
#include "engine/scene/Find.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

struct Marker {
    int value = 0;
};

// One list shared by all declarers, filled in the order the callbacks run, so a test can compare
// the whole sequence at once.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Declares its list and, in its conversion, records what it sees of the declared objects.
class Declarer : public Behaviour, public IDeclareReferencedObjects, public IConvertToEntity {
public:
    void DeclareReferencedObjects(std::vector<GameObject*>& referenced) override {
        Calls().push_back("declare " + GetName());
        // Unset and repeated references are passed on unfiltered; dealing with nulls and
        // duplicates is left to the conversion.
        for (auto& r : m_referenced) referenced.push_back(r.Get());
    }
    void Convert(Entity e, EntityStore& store, ConversionContext& context) override {
        Calls().push_back("convert " + GetName());
        // The marker makes the converted entity findable by query, and its value tells which
        // authored object it came from.
        store.AddComponent(e, Marker{m_value});
        for (auto& r : m_referenced) {
            // Both records get one entry for each reference, duplicates and nulls included, so
            // their indices match m_referenced as long as only one declarer with references has
            // run since the last clear.
            m_seen.push_back(context.GetPrimaryEntity(r.Get()));
            m_seenAsTemplate.push_back(context.IsTemplate(r.Get()));
        }
    }

    std::vector<Ref<GameObject>> m_referenced;
    int m_value = 0;
    inline static std::vector<Entity> m_seen;
    inline static std::vector<bool> m_seenAsTemplate;
};

class Thrower : public Behaviour, public IConvertToEntity {
public:
    // Throws before touching the store, so whatever the entity ends up with comes from the
    // object's other components.
    void Convert(Entity, EntityStore&, ConversionContext&) override {
        throw MissingReferenceError("not set");
    }
};

}  // namespace
}  // namespace gp

// The field strings are the keys used under "fields" in the JSON. Renaming a member means changing
// the string here and the scenes with it, or the values no longer reach it.
GP_REFLECT(gp::Declarer) {
    t.Base<gp::Behaviour>();
    t.Field("m_referenced", &gp::Declarer::m_referenced);
    t.Field("m_value", &gp::Declarer::m_value);
}
GP_REFLECT(gp::Thrower) { t.Base<gp::Behaviour>(); }

namespace gp {
namespace {

using Json = nlohmann::json;

class ConversionTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Conversion only: nothing moves the converted bodies.
        for (const auto& system : World::Default().Systems(SystemPhase::SIMULATION))
            system->SetEnabled(false);
        Calls().clear();
        Declarer::m_seen.clear();
        Declarer::m_seenAsTemplate.clear();
        // The material written below names the shader Unlit, so the shader sources are copied from
        // the source tree into this test's own asset folder.
        const auto shaders = std::filesystem::path(GP_SOURCE_DIR) / "assets" / "shaders";
        for (const char* f : {"Unlit.glsl", "Common.glsl"}) {
            std::filesystem::create_directories(m_assets / "shaders");
            std::filesystem::copy_file(shaders / f, m_assets / "shaders" / f);
        }
        m_assets.Write("Materials/Flat.material.json", R"({ "shader": "Unlit" })");
        // Scenes name this file as "Prefabs/Grain", without the resources folder or the extension.
        // The template test reads back the marker 7, the tags 5, the velocity -3 and a radius of
        // 0.5 * 0.08 = 0.04, so these numbers must change together with its checks.
        m_assets.Write("resources/Prefabs/Grain.prefab.json", R"({ "objects": [ {
            "name": "Grain", "scale": 0.08,
            "components": [
              { "type": "Declarer", "fields": { "m_value": 7 } },
              { "type": "MeshRenderer", "fields": { "m_mesh": "Builtin/Flake", "m_material": "Materials/Flat" } },
              { "type": "PhysicsShapeAuthoring", "fields": { "m_shapeType": "SPHERE", "m_radius": 0.5, "m_friction": 0.8 } },
              { "type": "PhysicsBodyAuthoring", "fields": { "m_mass": 0.002, "m_linearDamping": 0.1,
                                                            "m_initialLinearVelocity": [0, -3, 0], "m_customTags": 5 } } ] } ] })");
    }

    // Registers the objects as a scene, loads it and runs one frame, so conversion is done when
    // this returns. Scenes loaded earlier stay: the template test loads a second one and goes on
    // using the first.
    Scene* Load(const std::string& name, const Json& objects) {
        SceneManager::RegisterScene(name, Json{{"objects", objects}});
        SceneManager::LoadScene(name);
        Frame();
        return SceneManager::GetSceneByName(name);
    }
    EntityStore& Store() { return World::Default().Store(); }
    static std::vector<std::string> RootNames(const Scene& scene) {
        std::vector<std::string> names;
        for (GameObject* go : scene.GetRootGameObjects()) names.push_back(go->GetName());
        return names;
    }
    // Returns an array of the matches at the time of the call. Entities tagged Prefab are left out
    // unless the description asks for them.
    std::vector<Entity> With(const QueryDesc& desc) { return Store().CreateQuery(desc).ToEntityArray(); }
};

// The table has a shape but no body and so becomes static, while its child has both and becomes a
// moving body. The inactive child and the unmarked root are there to show what is passed over.
TEST_F(ConversionTest, AMarkedTreeBecomesEntitiesWithItsPoseRenderDataAndPhysicsBody) {
    Scene* scene = Load("Boxes", Json::parse(R"([
      { "name": "Table", "position": [0, 0.35, 0], "rotation": [0, 90, 0], "scale": [20, 0.6, 24],
        "components": [ { "type": "ConvertToEntity" },
                        { "type": "MeshRenderer", "fields": { "m_mesh": "Builtin/Cube", "m_material": "Materials/Flat" } },
                        { "type": "PhysicsShapeAuthoring", "fields": { "m_shapeType": "BOX", "m_size": [1, 1, 1] } } ],
        "children": [
          { "name": "Ball", "position": [0, 2, 0], "scale": [0.05, 1, 1],
            "components": [ { "type": "PhysicsShapeAuthoring", "fields": { "m_radius": 0.5 } },
                            { "type": "PhysicsBodyAuthoring", "fields": { "m_mass": 2, "m_gravityFactor": 0.5,
                                                                         "m_initialLinearVelocity": [1, 0, 0] } },
                            { "type": "MeshRenderer", "enabled": false, "fields": { "m_mesh": "Builtin/Sphere" } } ] },
          { "name": "Off", "active": false, "components": [ { "type": "PhysicsShapeAuthoring" } ] } ] },
      { "name": "Plain", "components": [ { "type": "MeshRenderer", "fields": { "m_mesh": "Builtin/Cube" } } ] }
    ])"));
    // PhysicsVelocity tells the two apart: the table gets only a collider, the ball a collider and
    // a velocity.
    const std::vector<Entity> statics = With(QueryDesc().With<PhysicsCollider>().Without<PhysicsVelocity>());
    const std::vector<Entity> bodies = With(QueryDesc().With<PhysicsVelocity>());
    ASSERT_EQ(statics.size(), 1u) << "the inactive child and the unmarked object are not converted";
    ASSERT_EQ(bodies.size(), 1u);
    // The total also rules out stray entities that have no physics components and would slip past
    // both queries.
    EXPECT_EQ(Store().EntityCount(), 2u);

    const Entity table = statics[0];
    EXPECT_EQ(Store().GetComponent<Translation>(table).value, Vec3(0, 0.35f, 0));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the four components.
    EXPECT_NEAR(glm::abs(glm::dot(Store().GetComponent<Rotation>(table).value, EulerDegrees(0, 90, 0))), 1.0f,
                1e-6f);
    EXPECT_EQ(Store().GetComponent<NonUniformScale>(table).value, Vec3(20, 0.6f, 24));
    const PhysicsCollider box = Store().GetComponent<PhysicsCollider>(table);
    EXPECT_EQ(box.shape.type, ShapeType::BOX);
    // The authored size 1 times the scale (20, 0.6, 24) gives the full box, and half of that is
    // (10, 0.3, 12).
    EXPECT_EQ(box.shape.HalfExtents(), Vec3(10, 0.3f, 12)) << "sizes take the object's scale";
    const RenderMesh& render = Store().GetSharedComponent<RenderMesh>(table);
    EXPECT_EQ(render.material, Assets::Load<Material>("Materials/Flat")) << "the shared material itself";

    const Entity ball = bodies[0];
    // The local height 2 is scaled by the table's 0.6 before its position is added: 0.35 + 1.2 =
    // 1.55. The table's turn about y does not shift a point that lies on that axis.
    EXPECT_NEAR(glm::distance(Store().GetComponent<Translation>(ball).value, Vec3(0, 0.35f + 2 * 0.6f, 0)),
                0.0f, 1e-5f)
        << "the world position";
    // The ball's scale (0.05, 1, 1) times the table's (20, 0.6, 24) is (1, 0.6, 24), so the radius
    // is 0.5 * 24 = 12.
    EXPECT_NEAR(Store().GetComponent<PhysicsCollider>(ball).shape.Radius(), 0.5f * 24, 1e-4f)
        << "a sphere takes the largest world scale";
    EXPECT_EQ(Store().GetComponent<PhysicsVelocity>(ball).linear, Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(Store().GetComponent<PhysicsMass>(ball).inverseMass, 0.5f);
    EXPECT_EQ(Store().GetComponent<PhysicsGravityFactor>(ball).value, 0.5f);
    // The scene sets neither damping nor tags on the ball, so a body gets both components even
    // when they are not authored.
    EXPECT_TRUE(Store().HasComponent<PhysicsDamping>(ball) && Store().HasComponent<PhysicsCustomTags>(ball));
    EXPECT_FALSE(Store().HasComponent<RenderMesh>(ball)) << "a switched-off renderer draws nothing";
    EXPECT_TRUE(Store().HasComponent<LocalToWorld>(ball));

    ASSERT_NE(scene, nullptr);
    // The table uses the default conversion mode, which removes the game object, and its children
    // with it, once the entities exist.
    EXPECT_EQ(RootNames(*scene), std::vector<std::string>{"Plain"})
        << "converted and destroyed by the end of the frame; the unmarked object stays";
}

TEST_F(ConversionTest, DeclaredPrefabsBecomeTemplatesConvertedFirstAndOncePerScene) {
    // The same prefab is listed twice with a null between, which covers duplicates and missing
    // objects in one list. The mode keeps the spawner's game object alive next to its entity.
    const Json scene = Json::parse(R"([
      { "name": "Spawner",
        "components": [ { "type": "ConvertToEntity", "fields": { "m_conversionMode": "CONVERT_AND_INJECT_GAME_OBJECT" } },
                        { "type": "Declarer", "fields": { "m_value": 1,
                            "m_referenced": [ {"prefab": "Prefabs/Grain"}, null, {"prefab": "Prefabs/Grain"} ] } } ] }
    ])");
    Scene* first = Load("First", scene);
    // The spawner has to declare first, since that is how the grain is found; the grain is then
    // asked for references of its own. Templates convert before the spawner so that its Convert
    // can already look them up. The grain appears once although it was listed twice.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"declare Spawner", "declare Grain", "convert Grain",
                                                 "convert Spawner"}));
    // All three entries come from the spawner, as the grain has no references to record.
    ASSERT_EQ(Declarer::m_seen.size(), 3u);
    const Entity grain = Declarer::m_seen[0];
    EXPECT_EQ(Declarer::m_seen[2], grain) << "one template per authored object";
    EXPECT_TRUE(Declarer::m_seen[1].IsNull()) << "nothing was made for a missing object";
    EXPECT_TRUE(Declarer::m_seenAsTemplate[0]);
    EXPECT_TRUE(Store().HasComponent<Prefab>(grain));
    EXPECT_EQ(Store().GetComponent<Marker>(grain).value, 7) << "the template's own callback ran";
    EXPECT_EQ(Store().GetComponent<PhysicsCustomTags>(grain).value, 5);
    EXPECT_NEAR(Store().GetComponent<PhysicsCollider>(grain).shape.Radius(), 0.04f, 1e-6f);
    // Two entities carry a Marker at this point, the spawner's and the template; only the first is
    // counted.
    EXPECT_EQ(With(QueryDesc().With<Marker>()).size(), 1u) << "ordinary queries skip the template";

    // Copies carry everything but the template tag.
    const Entity copy = Store().Instantiate(grain);
    EXPECT_FALSE(Store().HasComponent<Prefab>(copy));
    EXPECT_EQ(Store().GetComponent<PhysicsVelocity>(copy).linear, Vec3(0, -3, 0));

    // Another frame gives a delayed destruction of the spawner the chance to show.
    Frame();
    EXPECT_EQ(RootNames(*first), std::vector<std::string>{"Spawner"}) << "kept beside its entity";

    // Without clearing, the second load would append to the records, and m_seen[0] would still be
    // the first scene's grain.
    Calls().clear();
    Declarer::m_seen.clear();
    Scene* second = Load("Second", scene);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"declare Spawner", "declare Grain", "convert Grain",
                                                 "convert Spawner"}))
        << "a second scene declaring the prefab makes a template of its own";
    const Entity secondGrain = Declarer::m_seen[0];
    EXPECT_NE(secondGrain, grain);
    // The scene handle is a shared component, so it passes from a template to its copies, and
    // unloading can find them all by that one value.
    EXPECT_EQ(Store().GetSharedComponent<SceneSection>(grain).sceneHandle, first->GetHandle());
    EXPECT_EQ(Store().GetSharedComponent<SceneSection>(secondGrain).sceneHandle, second->GetHandle());
    EXPECT_EQ(Store().GetSharedComponent<SceneSection>(copy).sceneHandle, first->GetHandle())
        << "a copy belongs to its template's scene";

    // The first scene takes its template, the copy and its spawner's entity along.
    const Entity secondCopy = Store().Instantiate(secondGrain);
    // The unload is asynchronous; the frame that follows lets it finish before the handles are
    // checked.
    SceneManager::UnloadSceneAsync("First");
    Frame();
    EXPECT_FALSE(Store().Exists(grain));
    EXPECT_FALSE(Store().Exists(copy));
    EXPECT_TRUE(Store().Exists(secondGrain));
    EXPECT_TRUE(Store().Exists(secondCopy));
    // secondGrain has a Marker too and still exists, but as a template it is not counted, which
    // leaves two of the three.
    EXPECT_EQ(With(QueryDesc().With<Marker>()).size(), 2u) << "the second spawner and the second copy";
}

TEST_F(ConversionTest, AFailingCallbackIsLoggedAndTheRestConverts) {
    // The capture must exist before the load, because the error is logged while the scene
    // converts.
    test::LogCapture log(LogLevel::ERROR);
    Load("Broken", Json::parse(R"([
      { "name": "Bad", "components": [ { "type": "ConvertToEntity" }, { "type": "Thrower" },
                                       { "type": "Declarer", "fields": { "m_value": 3 } } ] }
    ])"));
    // The message gives the scene and object names, here Broken/Bad, so a failing callback can be
    // traced to its authored object.
    EXPECT_TRUE(log.Contains("exception in Convert of Broken/Bad (")) << log.All();
    const std::vector<Entity> marked = With(QueryDesc().With<Marker>());
    // Thrower stands before Declarer in the component list, so the marker shows that an exception
    // ends only that one callback and not the conversion of the object.
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(Store().GetComponent<Marker>(marked[0]).value, 3);
}

}  // namespace
}  // namespace gp

// A level-like scene loaded, poured into and unloaded again and again: everything made from it
// (scene objects, converted entities, glitter templates and the grains copied from them, static
// colliders of both kinds) goes with it, and each load registers live templates.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/ecs/EntityQuery.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameplayEvents.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;
using Json = nlohmann::json;

struct Counts {
    std::size_t entities = 0, statics = 0, objects = 0;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "{entities " << c.entities << ", statics " << c.statics << ", objects " << c.objects << "}";
}

class LevelUnloadTest : public GlitterTest {
protected:
    static constexpr const char* LEVEL = "LevelLike";

    void SetUp() override {
        GlitterTest::SetUp();
        std::ifstream file(std::filesystem::path(GP_SOURCE_DIR) / "assets/scenes/GlitterTest.scene.json");
        Json scene = Json::parse(file);
        // Beside the glitter scene's table, paper and spawner: a prop with an object collider, fed to
        // the grain step as a registered static, and a grain kept beside its entity.
        scene["objects"].push_back(Json::parse(R"({ "name": "Prop", "position": [3, 1, 0],
            "components": [ { "type": "BoxCollider", "fields": { "m_size": [1, 1, 1] } } ] })"));
        scene["objects"].push_back(Json::parse(R"({ "name": "Kept", "position": [0, 5, 0],
            "components": [ { "type": "ConvertToEntity", "fields": { "m_conversionMode": "CONVERT_AND_INJECT_GAME_OBJECT" } },
                            { "type": "ParticleBehaviour" } ] })"));
        gp::SceneManager::RegisterScene(LEVEL, scene);
        // The managers live before any level, as in the game.
        EntityPrefabSingleton::Instance();
        GameManager::Instance();
        Frame();
    }

    gp::EntityStore& Store() { return gp::World::Default().Store(); }
    Counts Now() {
        Store().CompleteAllJobs();
        return {Store().EntityCount(),
                gp::World::Default().GetSystem<gp::PhysicsStepSystem>()->StaticColliderCount(),
                gp::SceneManager::GetLoadedObjectCount()};
    }
    std::size_t Grains() { return Store().CreateQuery(gp::QueryDesc().With<GlitterTag>()).Count(); }
};

TEST_F(LevelUnloadTest, EverythingMadeFromALevelGoesWithItAndNothingAccumulates) {
    const Counts baseline = Now();
    std::size_t liveObjects = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        gp::SceneManager::LoadScene(LEVEL);
        Frame();
        const Counts loaded = Now();
        EXPECT_GE(loaded.statics, baseline.statics + 3) << "table, paper and the prop";
        EXPECT_GT(loaded.objects, baseline.objects);

        const std::vector<gp::Entity>& templates = EntityPrefabSingleton::Instance()->Entities;
        ASSERT_EQ(templates.size(), 3u) << "the reloaded level's own, and only those";
        for (gp::Entity t : templates) EXPECT_TRUE(Store().Exists(t));

        // Pour long enough for grains in every stage: flying, settled, frozen on the paper.
        Level* level = glitter_scenario::FindLevel();
        ASSERT_NE(level, nullptr);
        GameplayEvents::SendFadeInArtLayerEvent(0);
        GlitterPot* pot = level->GetGlitterPot(0);
        glitter_scenario::SetPouring(pot, true);
        for (int f = 0; f < 90; ++f) {
            pot->GetTransform()->SetPosition(glitter_scenario::PotOnRaster(f));
            Frame();
        }
        const glitter_scenario::Census poured = glitter_scenario::TakeCensus(Store());
        EXPECT_GT(poured.flying, 0u);
        EXPECT_GT(poured.landed, 0u);

        gp::SceneManager::UnloadSceneAsync(LEVEL);
        Frame();
        EXPECT_EQ(Now(), baseline);
        EXPECT_EQ(Grains(), 0u);
        EXPECT_EQ(Store().CreateQuery(gp::QueryDesc().With<GlitterTag>().IncludePrefabs()).Count(), 0u);
        // The glitter prefabs stay loaded as resources after the first round; nothing else stays.
        if (round == 0) liveObjects = gp::ObjectTable::LiveCount();
        EXPECT_EQ(gp::ObjectTable::LiveCount(), liveObjects);

        Frame(3);
        EXPECT_EQ(Grains(), 0u) << "nothing pours between levels";
    }
}

}  // namespace

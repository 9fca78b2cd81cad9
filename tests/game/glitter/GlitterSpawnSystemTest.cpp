/*
 * Runs a GlitterSpawnSystem by hand in a private world and checks when it pours, what it copies
 * and how it counts. A fade-in event gives the system its pot and colour and zeroes its count;
 * while that pot pours, an update adds a batch of 30 copies of one registered template. The level
 * and the template registry are reached through singletons, so the tests change those to stop or
 * redirect the spawner. Random results are predicted by replaying a copy of the shared generator,
 * which must be taken just before the update it predicts.
 */
#include <map>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/input/Input.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/GlitterSpawnSystem.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;

// The spawning system alone in a world of the test's own, with three templates of different
// radii so that a grain tells which one it was copied from.
class GlitterSpawnSystemTest : public GlitterTest {
protected:
    void SetUp() override {
        GlitterTest::SetUp();
        Frame(1);  // the frame time is 1/60 from here on
        m_level = MakeLevel();
        m_spawn = &m_world.AddSystem<GlitterSpawnSystem>({gp::SystemPhase::SIMULATION});
        for (float radius : {0.03f, 0.04f, 0.05f}) {
            m_templates.push_back(MakeTemplate(m_world.Store(), radius));
            // The registry gets the templates in the same order as m_templates, so an index drawn
            // by the system means the same entity in both lists.
            EntityPrefabSingleton::Instance()->Entities.push_back(m_templates.back());
        }
    }

    // Acts on the pot of the level's current layer: after UpdateLayerIndex it reaches the next pot
    // and leaves the earlier one as it was.
    void Pour(bool on) { glitter_scenario::SetPouring(m_level->GetGlitterPot(m_level->CurrentLayer()), on); }
    void Update(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_world.Update(gp::SystemPhase::SIMULATION);
    }
    // The templates live in this store too, but the query leaves prefabs out unless asked for
    // them, so the result holds the poured copies alone.
    std::vector<gp::Entity> Grains() {
        return m_world.Store().CreateQuery(gp::QueryDesc().With<GlitterTag>()).ToEntityArray();
    }

    gp::World m_world;
    GlitterSpawnSystem* m_spawn = nullptr;
    Level* m_level = nullptr;
    std::vector<gp::Entity> m_templates;
};

TEST_F(GlitterSpawnSystemTest, NothingSpawnsBeforeALayerFadesIn) {
    // An open pot and a moving pointer are not enough: without a fade-in event the system has been
    // given no pot.
    Pour(true);
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {10, 10}});
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::MOVE, {60, 40}});
    gp::Input::Latch();
    Update(3);
    EXPECT_TRUE(Grains().empty());
    EXPECT_EQ(m_spawn->spawned, 0);
}

TEST_F(GlitterSpawnSystemTest, ABatchIsThirtyCopiesOfOneTemplateAroundTheSpout) {
    GameplayEvents::SendFadeInArtLayerEvent(0);
    EXPECT_EQ(m_spawn->glitterPot, m_level->GetGlitterPot(0));
    EXPECT_EQ(m_spawn->glitterColour, m_level->GetGlitterColour(0));
    Pour(true);
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {100, 100}});
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::MOVE, {130, 80}});
    gp::Input::Latch();
    const float mx = gp::Input::GetAxis("Mouse X"), my = gp::Input::GetAxis("Mouse Y");
    // If either axis were zero, the pointer's share of the position would vanish and the check
    // below could pass without it.
    ASSERT_NE(mx, 0.0f);
    ASSERT_NE(my, 0.0f);

    // The same draws the system makes, from a copy of the shared generator.
    gp::Rng replay = gp::Random::Shared();
    // The template is drawn once, ahead of the grains. The upper bound is excluded, so the index
    // is 0, 1 or 2.
    const gp::Entity source = m_templates[static_cast<std::size_t>(replay.Range(0, 3))];
    const gp::Vec3 spout = m_level->GetGlitterPot(0)->GlitterSpawnAttach()->GetPosition();
    // Mouse X shifts along x and Mouse Y along z, with no change in height. The shift is scaled by
    // the frame time and is the same for the whole batch.
    const gp::Vec3 pointer =
        gp::Vec3(mx, 0.0f, my) * GlitterSpawnSystem::POINTER_SHIFT * gp::Time::DeltaTime();
    Update();

    gp::EntityStore& store = m_world.Store();
    const std::vector<gp::Entity> grains = Grains();
    ASSERT_EQ(grains.size(), 30u);
    EXPECT_EQ(m_spawn->spawned, 30);
    for (const gp::Entity g : grains) {
        // The draws must follow the system's order for a grain: the point in the sphere, then the
        // three angles. Separate declarators fix the order of a, b and c; calls written straight
        // into EulerDegrees's arguments could run in any order.
        const gp::Vec3 u = replay.InsideUnitSphere();
        const float a = replay.Range(0.0f, 360.0f), b = replay.Range(0.0f, 360.0f),
                    c = replay.Range(0.0f, 360.0f);
        EXPECT_EQ(store.GetComponent<gp::Translation>(g).value, spout + u + pointer);
        EXPECT_EQ(store.GetComponent<gp::Rotation>(g).value, gp::EulerDegrees(a, b, c));
        EXPECT_EQ(store.GetComponent<GlitterTag>(g).Entity, source) << "the template's own handle is kept";
        EXPECT_EQ(store.GetComponent<gp::PhysicsCollider>(g).shape,
                  store.GetComponent<gp::PhysicsCollider>(source).shape);
        EXPECT_EQ(store.GetComponent<gp::PhysicsVelocity>(g).linear, gp::Vec3(0, -3, 0))
            << "the template's velocity";
        EXPECT_EQ(store.GetComponent<PhysicsStatus>(g).Value, PhysicsStatus::FLYING);
        EXPECT_TRUE(store.HasComponent<gp::LocalToWorld>(g));
        EXPECT_FALSE(store.HasComponent<gp::Prefab>(g));
    }
    EXPECT_EQ(GlitterMaterial()->GetColor("_Color"), m_level->GetGlitterColour(0))
        << "the shared material takes the layer's colour";
}

TEST_F(GlitterSpawnSystemTest, PausingKeepsTheCountAndOnlyAFadeInResetsIt) {
    GameplayEvents::SendFadeInArtLayerEvent(0);
    Pour(true);
    // Two pouring frames give 2 x 30 = 60, the three with the pot closed add nothing, and one more
    // after reopening gives 90.
    Update(2);
    Pour(false);
    Update(3);
    EXPECT_EQ(m_spawn->spawned, 60);
    Pour(true);
    Update();
    EXPECT_EQ(m_spawn->spawned, 90);
    EXPECT_EQ(Grains().size(), 90u);

    // The layer index moves before Pour is used again, so that Pour opens pot 1. Pot 0 is still
    // pouring here, which shows that the system follows the pot named by the event and not any
    // open one.
    m_level->UpdateLayerIndex();
    GameplayEvents::SendFadeInArtLayerEvent(1);
    EXPECT_EQ(m_spawn->spawned, 0);
    EXPECT_EQ(m_spawn->glitterPot, m_level->GetGlitterPot(1));
    Update();
    EXPECT_EQ(m_spawn->spawned, 0) << "pot 1 is not pouring";
    Pour(true);
    Update();
    EXPECT_EQ(m_spawn->spawned, 30);
    EXPECT_EQ(GlitterMaterial()->GetColor("_Color"), m_level->GetGlitterColour(1))
        << "the first grain of the new layer recolours every grain";
}

TEST_F(GlitterSpawnSystemTest, TheCapIsTestedBeforeEachBatch) {
    struct Case {
        std::int32_t cap, spawnedBefore;
        int frames;
        std::int32_t spawnedAfter;
    };
    // The count is compared with the cap before a batch and the batch is never cut short, so the
    // total can pass the cap by up to 29. With cap 61 it goes 0, 30, 60, and 60 < 61 lets a third
    // batch reach 90; with cap 60 it stops at 60.
    const Case cases[] = {
        {50000, 49980, 3, 50010},  // the 1,667th batch still runs; none after it
        {50000, 50010, 2, 50010}, {60, 0, 5, 60}, {61, 0, 5, 90}, {0, 0, 2, 0},
    };
    GameplayEvents::SendFadeInArtLayerEvent(0);
    Pour(true);
    for (const Case& c : cases) {
        m_spawn->spawncount = c.cap;
        m_spawn->spawned = c.spawnedBefore;
        Update(c.frames);
        EXPECT_EQ(m_spawn->spawned, c.spawnedAfter) << "cap " << c.cap << " from " << c.spawnedBefore;
    }
}

TEST_F(GlitterSpawnSystemTest, NothingSpawnsWhileTheLayerIsCompleteOrWithoutLevelOrTemplates) {
    GameplayEvents::SendFadeInArtLayerEvent(0);
    Pour(true);
    glitter_scenario::SetLayerCompleted(m_level, true);
    Update();
    EXPECT_EQ(m_spawn->spawned, 0) << "a completed layer stops spawning in the same frame";
    glitter_scenario::SetLayerCompleted(m_level, false);

    std::vector<gp::Entity> registered;
    // Swapping empties the registry while keeping the handles; the second swap puts them back, so
    // the next check does not pass merely for want of templates.
    registered.swap(EntityPrefabSingleton::Instance()->Entities);
    Update();
    EXPECT_EQ(m_spawn->spawned, 0) << "an empty registry";
    registered.swap(EntityPrefabSingleton::Instance()->Entities);

    // The pot survives its level here, so only the missing level stops the spawner.
    gp::GameObject* pot = m_level->GetGlitterPot(0)->GetGameObject();
    pot->GetTransform()->SetParent(nullptr);
    gp::Object::DestroyImmediate(m_level->GetGameObject());
    ASSERT_EQ(GameManager::Instance()->Level(), nullptr);
    Update();
    EXPECT_EQ(m_spawn->spawned, 0);
    EXPECT_TRUE(Grains().empty());
}

TEST_F(GlitterSpawnSystemTest, EachBatchPicksOneTemplateWithEqualChances) {
    GameplayEvents::SendFadeInArtLayerEvent(0);
    Pour(true);
    // 600 batches make 18,000 grains, so the system's own cap must lie above 17,970 for the last
    // batch to run.
    constexpr int FRAMES = 600;
    std::map<std::uint32_t, int> batches;
    gp::EntityStore& store = m_world.Store();
    for (int f = 0; f < FRAMES; ++f) {
        Update();
        std::map<std::uint32_t, int> perTemplate;
        for (const gp::Entity g : Grains()) {
            // A grain loses its PhysicsStatus once counted, so those that still have it are this
            // frame's batch. Grains() returns an array, so removing components does not disturb
            // the loop.
            if (!store.HasComponent<PhysicsStatus>(g)) continue;
            perTemplate[store.GetComponent<GlitterTag>(g).Entity.index]++;
            store.RemoveComponent<PhysicsStatus>(g);  // counted
        }
        ASSERT_EQ(perTemplate.size(), 1u) << "frame " << f;
        EXPECT_EQ(perTemplate.begin()->second, 30);
        batches[perTemplate.begin()->first]++;
    }
    // A template that was never picked would have no entry and would escape the loop below. The
    // tolerance of 60 there is about five times the spread.
    ASSERT_EQ(batches.size(), 3u);
    // 200 expected each; the binomial spread is about 11.5.
    for (const auto& [index, count] : batches) EXPECT_NEAR(count, FRAMES / 3, 60) << "template " << index;
}

}  // namespace

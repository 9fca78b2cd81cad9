#pragma once
// A started engine on the real assets, with helpers to build the pieces the glitter systems read
// (a level with three pots and a paper layer) and glitter grains in any stage, in a world of the
// test's own or the default one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ecs/EntityStore.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderMesh.h"
#include "engine/scene/GameObject.h"
#include "game/art/ArtLayer.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/glitter/EntityPrefabSingleton.h"
#include "game/glitter/GlitterComponents.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"
#include "tools/glitter_sim/GlitterScenario.h"

namespace glitter_test {

using glitter_scenario::SetField;

class GlitterTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        gp::EngineSettings settings = m_settings;
        settings.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
        settings.fixedDt = glitter_scenario::DT;
        StartEngine(settings);
    }

    // A level with three pots (spouts 0.5 below them) and, unless told otherwise, a paper layer
    // at `paperPosition` turned as authored (right along -x, forward along -z).
    Level* MakeLevel(bool withPaper = true, gp::Vec3 paperPosition = {0, 0.75f, 0}) {
        gp::GameObject* root = gp::GameObject::Create("Level");
        root->SetActive(false);
        Level* level = root->AddComponent<Level>();
        std::vector<gp::Ref<GlitterPot>> pots;
        const gp::Color colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int i = 0; i < 3; ++i) {
            gp::GameObject* potObject =
                gp::GameObject::Create("Pot" + std::to_string(i), root->GetTransform());
            potObject->GetTransform()->SetPosition({0, 3, 0});
            GlitterPot* pot = potObject->AddComponent<GlitterPot>();
            gp::GameObject* spout = gp::GameObject::Create("Spout", potObject->GetTransform());
            spout->GetTransform()->SetLocalPosition({0, -0.5f, 0});
            SetField(pot, "m_glitterSpawnAttachPoint", gp::Ref<gp::Transform>(spout->GetTransform()));
            SetField(pot, "m_glitterColour", colours[i]);
            pots.emplace_back(pot);
        }
        SetField(level, "m_glitterPots", pots);
        if (withPaper) {
            gp::GameObject* paper = gp::GameObject::Create("Paper", root->GetTransform());
            paper->GetTransform()->SetPosition(paperPosition);
            paper->GetTransform()->SetEulerAngles({0, 180, 0});
            paper->AddComponent<ArtLayer>();
        }
        root->SetActive(true);  // Awake: the level registers, then its paper layer
        return level;
    }

    // A grain template in `store` with the authored body of the glitter prefabs and shared render
    // data with the glitter material.
    gp::Entity MakeTemplate(gp::EntityStore& store, float radius = 0.04f, gp::Vec3 velocity = {0, -3, 0}) {
        const gp::Entity t = store.CreatePrefab();
        store.AddComponent(t, GlitterTag{t});
        AddBody(store, t, radius, velocity);
        store.AddComponent(t, gp::Translation{});
        store.AddComponent(t, gp::Rotation{});
        store.AddComponent(t, gp::RenderMesh{gp::MeshPrimitives::Flake(), GlitterMaterial(), 0});
        return t;
    }

    static void AddBody(gp::EntityStore& store, gp::Entity e, float radius, gp::Vec3 velocity) {
        const gp::ColliderShape shape = gp::ColliderShape::Sphere(radius);
        store.AddComponent(e, gp::PhysicsVelocity{velocity, gp::Vec3(0.0f)});
        store.AddComponent(e, gp::PhysicsMass::FromShape(shape, 0.002f));
        store.AddComponent(e, gp::PhysicsGravityFactor{1.0f});
        store.AddComponent(e, gp::PhysicsDamping{0.1f, 1.0f});
        store.AddComponent(e, gp::PhysicsCollider{shape, {0.8f, 0.0f, 1.0f}});
        store.AddComponent(e, gp::PhysicsCustomTags{});
    }

    // A grain in the flying stage (or settled, with status 99) at `position`.
    gp::Entity MakeGrain(gp::EntityStore& store, gp::Vec3 position, gp::Vec3 velocity = {0, -3, 0},
                         std::int32_t status = PhysicsStatus::FLYING) {
        const gp::Entity e =
            store.CreateEntityWith(GlitterTag{}, PhysicsStatus{status}, gp::Translation{position},
                                   gp::Rotation{}, gp::LocalToWorld{});
        AddBody(store, e, 0.04f, velocity);
        return e;
    }

    gp::Entity MakeLanded(gp::EntityStore& store, gp::Vec3 position, gp::Vec3 offset) {
        return store.CreateEntityWith(GlitterTag{}, gp::Translation{position}, gp::Rotation{},
                                      LandedGlitterData{offset, {1, 0, 0, 0}, gp::Vec3(0.0f)});
    }

    gp::Entity MakeLoose(gp::EntityStore& store, gp::Vec3 position) {
        return store.CreateEntityWith(GlitterTag{}, ReadyToShakeTag{}, gp::Translation{position},
                                      gp::Rotation{});
    }

    const std::shared_ptr<gp::Material>& GlitterMaterial() {
        if (!m_material) m_material = gp::Material::Create("Glitter", "Glitter");
        return m_material;
    }

    std::shared_ptr<gp::Material> m_material;
};

}  // namespace glitter_test

#pragma once
// Ambient rain: creates small falling entities at a steady rate around its own position, from a
// fixed component set rather than a template. RainSystem and LevelUpSystem animate them; they
// belong to the entity world and outlive the controller.
#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/ecs/ComponentSet.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace gp {
class EntityStore;
class Material;
class Mesh;
}  // namespace gp

class EntityController : public gp::Behaviour {
public:
    void Start() override;
    void Update() override;

    // A point of the disc of that radius around the controller: x uses the full radius and only z
    // a random distance, so the points crowd towards the x axis and towards x = +-radius.
    gp::Vec3 GetPositionAroundCenter(float radius) const;

    std::int32_t SpawnCount() const { return m_spawnCount; }

private:
    void SpawnGlitter();

    float m_spawnRadius = 1.0f;
    std::int32_t m_maxParticles = 5000;
    std::shared_ptr<gp::Mesh> mesh;
    std::shared_ptr<gp::Material> material;
    float m_spawnRate = 0.2f;  // seconds between spawns, authored within [0.01, 2]
    gp::EntityStore* m_entityManager = nullptr;
    float m_cooldown = 0.0f;  // seconds until the next spawn
    std::int32_t m_spawnCount = 0;
    gp::ComponentSet entityArchetype;
    GP_REFLECT_ACCESS(EntityController);
};

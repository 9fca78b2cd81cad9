#pragma once
// An entity world: one entity store and the systems of each phase. The engine runs the default
// world (World::Default()); tests and benchmarks make their own.
//
//   World world;
//   world.AddSystem<TransformSystem>({SystemPhase::SIMULATION, TransformSystem::ORDER});
//   world.Update(SystemPhase::SIMULATION);
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ecs/EntityStore.h"
#include "engine/ecs/System.h"
#include "engine/ecs/SystemPhase.h"
#include "engine/ecs/TypeName.h"

namespace gp {

class World {
public:
    explicit World(std::string name = "World");
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Completes every job, then destroys the systems (OnDestroy, last added first).
    ~World();

    static World& Default();
    static bool HasDefault();
    static void DestroyDefault();

    const std::string& Name() const { return m_name; }
    EntityStore& Store() { return *m_store; }

    // Adds a system and runs its OnCreate. A system added while its phase runs first updates at
    // the next run.
    template <class T, class... Args>
    T& AddSystem(SystemPlacement placement, Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        Add(std::move(system), placement, TypeName(typeid(T)));
        return ref;
    }
    // The systems of the registry (GP_ECS_SYSTEM); a failing OnCreate is logged and skipped.
    void AddRegisteredSystems();

    template <class T>
    T* GetSystem() const {
        for (System* s : m_created) {
            if (auto* t = dynamic_cast<T*>(s)) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<System>>& Systems(SystemPhase phase) const {
        return m_phases[static_cast<int>(phase)];
    }

    // Updates the enabled systems of the phase in order. A system that throws is logged and the
    // phase goes on.
    void Update(SystemPhase phase);
    void CompleteAllJobs() { m_store->CompleteAllJobs(); }

private:
    void Add(std::unique_ptr<System> system, SystemPlacement placement, std::string name);
    void UpdateSystem(System& system);

    std::string m_name;
    std::unique_ptr<EntityStore> m_store;
    std::vector<std::unique_ptr<System>> m_phases[static_cast<int>(SystemPhase::COUNT)];
    std::vector<System*> m_created;  // creation order, for OnDestroy in reverse
};

}  // namespace gp

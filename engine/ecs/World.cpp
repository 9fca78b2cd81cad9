/*
 * Keeps a world's systems sorted within each phase and runs them against one entity store. Update
 * walks a phase, and UpdateSystem wraps each system's run with job dependencies: it takes the
 * handle of conflicting jobs from the store's scheduler, lets the system chain onto it, and
 * records what the system leaves behind. Exceptions from a system are logged there.
 */
#include "engine/ecs/World.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ecs/SystemRegistry.h"

namespace gp {
namespace {

std::unique_ptr<World>& DefaultSlot() {
    static std::unique_ptr<World> world;
    return world;
}

}  // namespace

World::World(std::string name) : m_name(std::move(name)), m_store(std::make_unique<EntityStore>()) {}

World::~World() {
    // Jobs may still use members of their system, as TransformSystem's job does, so they finish
    // before OnDestroy. The second wait covers jobs that OnDestroy itself schedules.
    m_store->CompleteAllJobs();
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        try {
            (*it)->OnDestroy();
        } catch (const std::exception& ex) {
            Log::Error(Str("system ", (*it)->Name(), " failed in OnDestroy: ", ex.what()));
        }
    }
    m_store->CompleteAllJobs();
    m_created.clear();
    for (auto& phase : m_phases) phase.clear();
}

World& World::Default() {
    auto& slot = DefaultSlot();
    if (!slot) slot = std::make_unique<World>("Default World");
    return *slot;
}

bool World::HasDefault() { return DefaultSlot() != nullptr; }

void World::DestroyDefault() { DefaultSlot().reset(); }

void World::Add(std::unique_ptr<System> system, SystemPlacement placement, std::string name) {
    system->m_world = this;
    system->m_name = std::move(name);
    system->m_phase = placement.phase;
    system->m_order = placement.order;
    // Runs before the system enters either list, so if OnCreate throws, the system is simply
    // destroyed.
    system->OnCreate();
    auto& list = m_phases[static_cast<int>(placement.phase)];
    // Equal orders keep the order of adding: with 0 and 10000 present, another 0 goes in at index
    // 1.
    auto at = std::upper_bound(list.begin(), list.end(), placement.order,
                               [](int order, const auto& s) { return order < s->m_order; });
    m_created.push_back(system.get());
    list.insert(at, std::move(system));
}

void World::AddRegisteredSystems() {
    for (auto& entry : SystemRegistry::Entries()) {
        try {
            Add(entry.Make(), entry.placement, entry.name);
        } catch (const std::exception& ex) {
            Log::Error(Str("system ", entry.name, " failed in OnCreate: ", ex.what()));
        }
    }
}

void World::Update(SystemPhase phase) {
    // A snapshot: systems added meanwhile wait for the next run.
    std::vector<System*> systems;
    for (auto& s : m_phases[static_cast<int>(phase)]) systems.push_back(s.get());
    for (System* s : systems) {
        if (s->m_enabled) UpdateSystem(*s);
    }
}

void World::UpdateSystem(System& s) {
    JobScheduler& jobs = m_store->Jobs();
    const JobHandle incoming = jobs.DependencyOf(s.m_access);
    s.m_dependency = incoming;
    try {
        s.OnUpdate();
    } catch (const std::exception& ex) {
        Log::Error(Str("system ", s.Name(), " failed: ", ex.what()));
    }
    // An unchanged handle means no new job to record. This also runs after OnUpdate threw, so a
    // job already set as the dependency is still tracked.
    if (!(s.m_dependency == incoming)) jobs.Record(s.m_access, s.m_dependency);
    s.m_dependency = {};
    try {
        s.AfterUpdate();
    } catch (const std::exception& ex) {
        Log::Error(Str("system ", s.Name(), " failed after its update: ", ex.what()));
    }
}

}  // namespace gp

#pragma once
// Systems that every default world gets, registered from a static initialiser in the system's
// .cpp file:
//
//   GP_ECS_SYSTEM(CollisionSystem, SystemPhase::SIMULATION);
//   GP_ECS_SYSTEM(TransformSystem, SystemPhase::SIMULATION, TransformSystem::ORDER);
//
// Worlds made by hand (tests, benchmarks) add their systems themselves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EngineModule.h"
#include "engine/ecs/System.h"
#include "engine/ecs/SystemPhase.h"

namespace gp {

class SystemRegistry {
public:
    struct Entry {
        std::string name;
        SystemPlacement placement;
        std::function<std::unique_ptr<System>()> Make;
    };
    static void Register(Entry entry);
    // By phase, order and name, so that the order does not depend on static initialisation.
    static std::vector<Entry> Entries();
};

#define GP_ECS_SYSTEM(TYPE, ...)                                                                   \
    static const bool GP_CAT(gp_ecs_system_, __LINE__) = [] {                                      \
        ::gp::SystemRegistry::Register(                                                            \
            {#TYPE, ::gp::SystemPlacement(__VA_ARGS__), [] { return std::make_unique<TYPE>(); }}); \
        return true;                                                                               \
    }()

}  // namespace gp

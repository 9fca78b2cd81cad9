#pragma once
// Base of the systems of a world. The world calls OnCreate when the system is added, OnUpdate once
// per run of its phase, and OnDestroy when the system or the world goes away.
//
// A system declares what it touches through the queries it makes with GetQuery (and DeclareAccess
// for work outside queries). Before each update, Dependency() holds the combined handle of every
// earlier job that conflicts with that access; a system that schedules jobs passes it on and
// leaves its last job's handle in it (SetDependency), which the world then records against the
// system's access. Jobs scheduled through a query are ordered by the query's access in any case.
#include <string>

#include "engine/ecs/ComponentAccess.h"
#include "engine/ecs/JobHandle.h"
#include "engine/ecs/SystemPhase.h"

namespace gp {

class World;
class EntityStore;
class EntityQuery;
class QueryDesc;

class System {
public:
    virtual ~System() = default;
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    const std::string& Name() const { return m_name; }
    SystemPhase Phase() const { return m_phase; }
    int Order() const { return m_order; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const ComponentAccess& DeclaredAccess() const { return m_access; }

protected:
    virtual void OnCreate() {}
    virtual void OnUpdate() = 0;
    virtual void OnDestroy() {}

    World& GetWorld() const { return *m_world; }
    EntityStore& Store() const;
    // A query of this world's store whose access becomes part of the system's.
    EntityQuery& GetQuery(const QueryDesc& desc);
    void DeclareAccess(const ComponentAccess& access) { m_access.Merge(access); }

    const JobHandle& Dependency() const { return m_dependency; }
    void SetDependency(const JobHandle& handle) { m_dependency = handle; }

    // After OnUpdate (BufferedSystem plays its commands back here).
    virtual void AfterUpdate() {}

private:
    friend class World;
    World* m_world = nullptr;
    std::string m_name;
    SystemPhase m_phase = SystemPhase::SIMULATION;
    int m_order = 0;
    bool m_enabled = true;
    ComponentAccess m_access;
    JobHandle m_dependency;
};

}  // namespace gp

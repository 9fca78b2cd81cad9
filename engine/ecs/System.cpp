/*
 * Ties a system to its world's store; each query made here widens the system's declared access.
 */
#include "engine/ecs/System.h"

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/World.h"

namespace gp {

EntityStore& System::Store() const { return m_world->Store(); }

EntityQuery& System::GetQuery(const QueryDesc& desc) {
    EntityQuery& q = m_world->Store().CreateQuery(desc);
    m_access.Merge(q.Access());
    return q;
}

}  // namespace gp

/*
 * Keeps the read and write sets disjoint and limited to value types, with their id lists stored
 * alongside.
 */
#include "engine/ecs/ComponentAccess.h"

namespace gp {
namespace {

ComponentSet ValuesOnly(const ComponentSet& s) {
    ComponentSet out;
    for (ComponentTypeId id : s.Ids()) {
        if (ComponentTypes::Info(id).kind == ComponentKind::VALUE) out.Add(id);
    }
    return out;
}

}  // namespace

ComponentAccess::ComponentAccess(const ComponentSet& reads, const ComponentSet& writes)
    : m_reads(ValuesOnly(reads.Without(writes))), m_writes(ValuesOnly(writes)) {
    m_readIds = m_reads.Ids();
    m_writeIds = m_writes.Ids();
}

// Rebuilding through the constructor restores the split: merging a read of T with a write of T
// leaves it only in the writes.
ComponentAccess& ComponentAccess::Merge(const ComponentAccess& other) {
    *this = ComponentAccess(m_reads | other.m_reads, m_writes | other.m_writes);
    return *this;
}

}  // namespace gp

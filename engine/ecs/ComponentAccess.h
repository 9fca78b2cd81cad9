#pragma once
// Which component columns a piece of work reads and which it writes. The job scheduler orders jobs
// by it: a writer of a type waits for its earlier readers and writer, a reader for its writer.
#include <vector>

#include "engine/ecs/ComponentSet.h"

namespace gp {

class ComponentAccess {
public:
    ComponentAccess() = default;
    // A type in both sets counts as written. Tags and shared components carry no column data and
    // are dropped.
    ComponentAccess(const ComponentSet& reads, const ComponentSet& writes);

    template <class... Ts>
    ComponentAccess& Read() {
        return Merge(ComponentAccess(ComponentSet::Of<Ts...>(), {}));
    }
    template <class... Ts>
    ComponentAccess& Write() {
        return Merge(ComponentAccess({}, ComponentSet::Of<Ts...>()));
    }
    ComponentAccess& Merge(const ComponentAccess& other);

    const ComponentSet& Reads() const { return m_reads; }
    const ComponentSet& Writes() const { return m_writes; }
    const std::vector<ComponentTypeId>& ReadIds() const { return m_readIds; }
    const std::vector<ComponentTypeId>& WriteIds() const { return m_writeIds; }
    bool Empty() const { return m_readIds.empty() && m_writeIds.empty(); }
    bool CanRead(ComponentTypeId id) const { return m_reads.Has(id) || m_writes.Has(id); }
    bool CanWrite(ComponentTypeId id) const { return m_writes.Has(id); }

private:
    ComponentSet m_reads;  // without the written types
    ComponentSet m_writes;
    std::vector<ComponentTypeId> m_readIds;
    std::vector<ComponentTypeId> m_writeIds;
};

}  // namespace gp

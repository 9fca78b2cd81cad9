#pragma once
// What a query matches and how it touches the columns:
//
//   QueryDesc().Write<PhysicsStatus>().Read<PhysicsVelocity>().With<GlitterTag>()
//              .Without<LandedGlitterData>()
//
// Read / Write: required, with read or write access to the column (for tags and shared
// components they only require). With: required, no column access. Without: none of these.
// ReadOptional / WriteOptional: access if the chunk has it, not required. Templates (the Prefab
// tag) are matched only with IncludePrefabs() or With<Prefab>().
#include "engine/ecs/ComponentAccess.h"
#include "engine/ecs/ComponentSet.h"

namespace gp {

class QueryDesc {
public:
    template <class... Ts>
    QueryDesc& Read() {
        const ComponentSet s = ComponentSet::Of<Ts...>();
        m_all = m_all | s;
        m_reads = m_reads | s;
        return *this;
    }
    template <class... Ts>
    QueryDesc& Write() {
        const ComponentSet s = ComponentSet::Of<Ts...>();
        m_all = m_all | s;
        m_writes = m_writes | s;
        return *this;
    }
    template <class... Ts>
    QueryDesc& With() {
        m_all = m_all | ComponentSet::Of<Ts...>();
        return *this;
    }
    template <class... Ts>
    QueryDesc& Without() {
        m_none = m_none | ComponentSet::Of<Ts...>();
        return *this;
    }
    template <class... Ts>
    QueryDesc& ReadOptional() {
        m_reads = m_reads | ComponentSet::Of<Ts...>();
        return *this;
    }
    template <class... Ts>
    QueryDesc& WriteOptional() {
        m_writes = m_writes | ComponentSet::Of<Ts...>();
        return *this;
    }
    QueryDesc& IncludePrefabs(bool include = true) {
        m_includePrefabs = include;
        return *this;
    }

    const ComponentSet& All() const { return m_all; }
    const ComponentSet& None() const { return m_none; }
    bool IncludesPrefabs() const { return m_includePrefabs; }
    ComponentAccess Access() const { return ComponentAccess(m_reads, m_writes); }

    bool operator==(const QueryDesc&) const = default;

private:
    ComponentSet m_all;
    ComponentSet m_none;
    ComponentSet m_reads;
    ComponentSet m_writes;
    bool m_includePrefabs = false;
};

}  // namespace gp

/*
 * Matches archetypes against a query description and walks their chunks to give counts, entity
 * lists and chunk views. These walks start from Archetypes(), which first brings the cached match
 * list up to date with the store.
 */
#include "engine/ecs/EntityQuery.h"

namespace gp {

EntityQuery::EntityQuery(EntityStore& store, const QueryDesc& desc)
    : m_store(store), m_desc(desc), m_access(desc.Access()) {}

bool EntityQuery::Matches(const Archetype& a) const {
    if (!a.Types().Contains(m_desc.All()) || a.Types().Intersects(m_desc.None())) return false;
    // Prefabs stay hidden unless the description includes them or requires the Prefab tag itself.
    return !a.IsPrefab() || m_desc.IncludesPrefabs() || m_desc.All().Has<Prefab>();
}

const std::vector<Archetype*>& EntityQuery::Archetypes() {
    const auto& all = m_store.Archetypes();
    // The store only appends archetypes and their component sets stay fixed, so the scan resumes
    // where it last stopped.
    for (; m_scanned < all.size(); ++m_scanned) {
        if (Matches(*all[m_scanned])) m_matches.push_back(all[m_scanned].get());
    }
    return m_matches;
}

bool EntityQuery::IsEmpty() {
    for (const Archetype* a : Archetypes()) {
        if (!a->Chunks().empty()) return false;
    }
    return true;
}

std::size_t EntityQuery::Count() {
    std::size_t n = 0;
    for (Archetype* a : Archetypes()) n += a->EntityCount();
    return n;
}

std::vector<Entity> EntityQuery::ToEntityArray() {
    std::vector<Entity> out;
    out.reserve(Count());
    for (Archetype* a : Archetypes()) {
        for (const Chunk* c : a->Chunks()) out.insert(out.end(), c->Entities(), c->Entities() + c->count);
    }
    return out;
}

std::vector<ChunkView> EntityQuery::Chunks() {
    std::vector<ChunkView> out;
    std::uint32_t first = 0;
    for (Archetype* a : Archetypes()) {
        for (Chunk* c : a->Chunks()) {
            if (c->count == 0) continue;
            // Chunks of 100 and 50 entities get indices 0 and 1 and first entity numbers 0 and
            // 100.
            out.emplace_back(c, &m_access, &m_store.SharedValues(), static_cast<std::uint32_t>(out.size()),
                             first);
            first += c->count;
        }
    }
    return out;
}

}  // namespace gp

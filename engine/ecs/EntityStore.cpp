/*
 * Keeps entities in chunks grouped by archetype and by shared component values, with a record per
 * entity slot that says which chunk and row hold it. A structural change first passes
 * BeginStructuralChange, then plans a target archetype and its shared values, and lastly moves,
 * adds or removes rows. MoveRows, RemoveRows and FillNewRows do the row work and must leave the
 * records in step with the chunks. Pointers to chunks and rows therefore hold only until the next
 * structural change.
 */
#include "engine/ecs/EntityStore.h"

#include <algorithm>

#include "engine/ecs/EntityQuery.h"

namespace gp {
namespace {

// Writes `count` copies of one value, doubling the filled part with each memcpy.
void Replicate(std::byte* dst, const std::byte* value, std::uint32_t size, std::uint32_t count) {
    if (count == 0) return;
    std::memcpy(dst, value, size);
    std::uint32_t filled = 1;
    while (filled < count) {
        // For count 5 the filled part grows 1, 2, 4, 5. Since n never exceeds filled, source and
        // destination do not overlap, as memcpy demands.
        const std::uint32_t n = std::min(filled, count - filled);
        std::memcpy(dst + std::size_t(filled) * size, dst, std::size_t(n) * size);
        filled += n;
    }
}

const std::byte* DefaultOf(ComponentTypeId type) { return ComponentTypes::Info(type).defaultValue.get(); }

}  // namespace

EntityStore::EntityStore() = default;

EntityStore::~EntityStore() {
    // Jobs may still be using chunk memory, so they have to finish before the archetypes give
    // their chunks up.
    m_jobs.CompleteAll();
    m_queries.clear();
    for (auto& a : m_archetypes) a->Clear(m_pool, m_shared);
}

// --- bookkeeping

const EntityStore::EntityRecord& EntityStore::Record(Entity e) const {
    // Turns a stale or null handle into an exception, so callers can use the record's chunk
    // without a check of their own.
    if (!Exists(e)) {
        throw MissingReferenceError(e.IsNull() ? "the entity handle is null"
                                               : "the entity has been destroyed");
    }
    return m_records[e.index];
}

void EntityStore::CheckNotIterating() const {
    if (m_iterating > 0) {
        throw EngineError(
            "structural change during a main-thread iteration of entities; collect the entities "
            "and change them after the loop, or record the change in a command buffer");
    }
}

void EntityStore::BeginStructuralChange() {
    // The check comes first, so a change refused during iteration throws before any waiting.
    // Completing the jobs then matters because scheduled work holds chunk pointers and row counts
    // that the change would invalidate.
    CheckNotIterating();
    m_jobs.CompleteAll();
}

void* EntityStore::ColumnPointer(Entity e, ComponentTypeId type) {
    const EntityRecord& r = Record(e);
    const Archetype& a = *r.inChunk->owner;
    const int column = a.Column(type);
    if (column < 0) {
        throw EngineError("the entity has no component " + ComponentTypes::Info(type).name);
    }
    // The value sits at column start + row * size: row 3 of a 12-byte component is 36 bytes in.
    // The pointer is good only while the entity keeps its row.
    return const_cast<std::byte*>(a.ColumnData(r.inChunk, column)) +
           std::size_t(r.row) * a.ColumnSize(column);
}

std::uint32_t EntityStore::AllocateEntityIndex() {
    ++m_liveCount;
    // A reused slot keeps the version that ReleaseEntityIndex bumped, so the new handle differs
    // from those given out for the slot before.
    if (!m_freeIndices.empty()) {
        const std::uint32_t i = m_freeIndices.back();
        m_freeIndices.pop_back();
        return i;
    }
    m_records.emplace_back();
    return static_cast<std::uint32_t>(m_records.size() - 1);
}

void EntityStore::ReleaseEntityIndex(std::uint32_t index) {
    EntityRecord& r = m_records[index];
    r.inChunk = nullptr;
    --m_liveCount;
    // A slot whose version wrapped around is retired, so that no old handle can match it again.
    if (++r.version != 0) m_freeIndices.push_back(index);
}

// --- archetypes

Archetype& EntityStore::GetArchetype(const ComponentSet& types) {
    auto it = m_archetypeBySet.find(types);
    if (it != m_archetypeBySet.end()) return *it->second;
    // The id equals the position in m_archetypes. CollectRows sorts by it and queries resume
    // scanning by position, so archetypes must only ever be appended.
    auto a = std::make_unique<Archetype>(static_cast<std::uint32_t>(m_archetypes.size()), types);
    // The map, the edges and the queries keep this raw pointer. It survives growth of the list
    // because the archetype is a separate allocation owned by a unique_ptr.
    Archetype* p = a.get();
    m_archetypes.push_back(std::move(a));
    m_archetypeBySet.emplace(types, p);
    return *p;
}

Archetype& EntityStore::ArchetypeWith(Archetype& from, const ComponentSet& add) {
    if (add.Count() == 1) {
        const ComponentTypeId id = add.Ids()[0];
        // Single-component changes are cached on the source archetype as an edge, so repeating one
        // skips building and looking up the combined set.
        Archetype*& edge = from.addEdges[id];
        if (!edge) edge = &GetArchetype(from.Types() | add);
        return *edge;
    }
    return GetArchetype(from.Types() | add);
}

Archetype& EntityStore::ArchetypeWithout(Archetype& from, const ComponentSet& remove) {
    if (remove.Count() == 1) {
        const ComponentTypeId id = remove.Ids()[0];
        // Same caching as in ArchetypeWith, for removal. Callers pass only types the archetype
        // has, so the edge leads to a different archetype.
        Archetype*& edge = from.removeEdges[id];
        if (!edge) edge = &GetArchetype(from.Types().Without(remove));
        return *edge;
    }
    return GetArchetype(from.Types().Without(remove));
}

void EntityStore::PlanSharedValues(MovePlan& plan, const Chunk* chunk, ComponentTypeId newType,
                                   std::uint32_t newValue) {
    // plan.target must be set before this call, because the values are laid out in the order of
    // the target's shared types. Each one is the new value if its type is newType, else the value
    // the source chunk has, else the type's default. Passing NO_COMPONENT as newType means that no
    // value is being supplied.
    const Archetype& from = *chunk->owner;
    const auto& types = plan.target->SharedTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int slot = from.SharedSlot(types[i]);
        if (types[i] == newType) {
            plan.sharedValues[i] = newValue;
        } else if (slot >= 0) {
            plan.sharedValues[i] = chunk->sharedValues[slot];
        } else {
            plan.sharedValues[i] = m_shared.Table(types[i]).FindOrAddDefault();
        }
    }
}

// --- moving rows

void EntityStore::MoveRows(Chunk* src, std::uint32_t first, std::uint32_t count, const MovePlan& plan) {
    const Archetype& from = *src->owner;
    Archetype& to = *plan.target;
    // Shared values belong to a chunk, not to a row, so the rows may only go to chunks of the
    // group with exactly the planned values.
    ChunkGroup& group = to.Group(plan.sharedValues, m_shared);
    std::uint32_t done = 0;
    while (done < count) {
        Chunk* c = to.ChunkWithRoom(group, m_pool);
        // Takes what fits and loops for the rest: 10 rows going to a chunk with room for 4 are
        // copied as 4 and then the remainder.
        const std::uint32_t k = std::min(count - done, c->capacity - c->count);
        const std::uint32_t r0 = c->count;
        const std::uint32_t s0 = first + done;
        std::memcpy(c->Entities() + r0, src->Entities() + s0, k * sizeof(Entity));
        const auto& types = to.ValueTypes();
        for (std::size_t j = 0; j < types.size(); ++j) {
            const ComponentTypeId t = types[j];
            const std::uint32_t size = to.ColumnSize(static_cast<int>(j));
            std::byte* dst = to.ColumnData(c, static_cast<int>(j)) + std::size_t(r0) * size;
            const int sc = from.Column(t);
            // The loop runs over the target's columns. One the source also has is copied, one it
            // lacks is filled with the plan's value or the default, and a source column missing
            // from the target is simply not carried over.
            if (sc >= 0) {
                std::memcpy(dst, from.ColumnData(src, sc) + std::size_t(s0) * size, std::size_t(k) * size);
            } else {
                const std::byte* v = t == plan.valueType && plan.value
                                         ? static_cast<const std::byte*>(plan.value)
                                         : DefaultOf(t);
                Replicate(dst, v, size, k);
            }
        }
        // The entities' records now point to the new place. Handles stay valid across a move
        // because index and version do not change.
        for (std::uint32_t i = 0; i < k; ++i) {
            EntityRecord& r = m_records[c->Entities()[r0 + i].index];
            r.inChunk = c;
            r.row = r0 + i;
        }
        c->count += k;
        to.RowsAdded(c);
        done += k;
    }
    // Removal comes last, since it overwrites the source rows that the loop above reads. The
    // source chunk may be gone afterwards.
    RemoveRows(src, first, count);
}

void EntityStore::RemoveRows(Chunk* chunk, std::uint32_t first, std::uint32_t count) {
    Archetype& a = *chunk->owner;
    const std::uint32_t n = chunk->count;
    // The last rows fill the gap; rows inside the gap itself need not move.
    const std::uint32_t tail = std::max(first + count, n - count);
    // With 10 rows, removing 3 from row 2 gives tail 7 and moves rows 7 to 9 into 2 to 4. Removing
    // 3 from row 6 gives tail 9 and moves only row 9 into 6. Source and gap never overlap, so
    // memcpy is fine.
    const std::uint32_t moved = n - tail;
    if (moved > 0) {
        for (std::size_t j = 0; j < a.ValueTypes().size(); ++j) {
            const std::uint32_t size = a.ColumnSize(static_cast<int>(j));
            std::byte* col = a.ColumnData(chunk, static_cast<int>(j));
            std::memcpy(col + std::size_t(first) * size, col + std::size_t(tail) * size,
                        std::size_t(moved) * size);
        }
        Entity* entities = chunk->Entities();
        std::memcpy(entities + first, entities + tail, moved * sizeof(Entity));
        // Only the rows that filled the gap need new records. The removed entities' records are
        // the caller's business: MoveRows has already redirected them and DestroyEntities has
        // released them.
        for (std::uint32_t i = 0; i < moved; ++i) m_records[entities[first + i].index].row = first + i;
    }
    chunk->count = n - count;
    // Must follow the count update. An empty chunk is freed, so the chunk must not be touched
    // after this call.
    a.RowsRemoved(chunk, m_pool, m_shared);
}

void EntityStore::FillNewRows(Archetype& arch, ChunkGroup& group, std::span<Entity> out, const Chunk* source,
                              std::uint32_t sourceRow) {
    // With a source, the new rows all copy its one row; without, they take defaults. The source's
    // archetype must have every value column of arch, because the column lookup below is not
    // checked.
    const Archetype* from = source ? source->owner : nullptr;
    std::size_t done = 0;
    while (done < out.size()) {
        Chunk* c = arch.ChunkWithRoom(group, m_pool);
        const std::uint32_t k =
            static_cast<std::uint32_t>(std::min<std::size_t>(out.size() - done, c->capacity - c->count));
        const std::uint32_t r0 = c->count;
        for (std::uint32_t i = 0; i < k; ++i) {
            // The index is allocated before the record is referenced, since allocating may add to
            // m_records.
            const std::uint32_t index = AllocateEntityIndex();
            EntityRecord& r = m_records[index];
            r.inChunk = c;
            r.row = r0 + i;
            const Entity e{index, r.version};
            c->Entities()[r0 + i] = e;
            out[done + i] = e;
        }
        const auto& types = arch.ValueTypes();
        for (std::size_t j = 0; j < types.size(); ++j) {
            const std::uint32_t size = arch.ColumnSize(static_cast<int>(j));
            // The new rows can land in the source's own chunk. They go after its existing rows, so
            // the source row stays where it is while it is copied.
            const std::byte* v =
                from ? from->ColumnData(source, from->Column(types[j])) + std::size_t(sourceRow) * size
                     : DefaultOf(types[j]);
            Replicate(arch.ColumnData(c, static_cast<int>(j)) + std::size_t(r0) * size, v, size, k);
        }
        c->count += k;
        arch.RowsAdded(c);
        done += k;
    }
}

std::vector<EntityStore::RowRef> EntityStore::CollectRows(std::span<const Entity> entities) const {
    std::vector<RowRef> rows;
    rows.reserve(entities.size());
    for (const Entity& e : entities) {
        // A dead handle throws here, before the callers have changed anything, so a batch with one
        // bad entity leaves the others as they were.
        const EntityRecord& r = Record(e);
        rows.push_back({r.inChunk, r.row, r.inChunk->owner->Id(), r.inChunk->indexInArchetype});
    }
    // Archetype, chunk and row order: deterministic, and a chunk's rows end up side by side.
    std::sort(rows.begin(), rows.end(), [](const RowRef& a, const RowRef& b) {
        if (a.archetypeId != b.archetypeId) return a.archetypeId < b.archetypeId;
        if (a.chunkIndex != b.chunkIndex) return a.chunkIndex < b.chunkIndex;
        return a.row < b.row;
    });
    // An entity listed twice would otherwise be moved twice or have its index released twice.
    // Sorting has put the duplicates side by side.
    rows.erase(std::unique(
                   rows.begin(), rows.end(),
                   [](const RowRef& a, const RowRef& b) { return a.inChunk == b.inChunk && a.row == b.row; }),
               rows.end());
    return rows;
}

// Calls `apply(first, count)` for each run of neighbouring rows in rows[begin, end) (one chunk,
// rows ascending), the last run first: removing a run only moves rows from the end of the chunk,
// which by then hold none of ours, so the rows still to visit keep their places.
namespace {

template <class RowRef, class ApplyFn>
void ForEachRunFromLast(const std::vector<RowRef>& rows, std::size_t begin, std::size_t end, ApplyFn apply) {
    std::size_t k = end;
    while (k > begin) {
        const std::uint32_t last = rows[k - 1].row;
        std::uint32_t start = last;
        --k;
        // Rows 2, 3, 4 and 7 give apply(7, 1) and then apply(2, 3).
        while (k > begin && rows[k - 1].row + 1 == start) {
            --start;
            --k;
        }
        apply(start, last - start + 1);
    }
}

}  // namespace

template <class PlanFn>
void EntityStore::MoveEach(std::span<const Entity> entities, PlanFn planFor) {
    // Rows are handled chunk by chunk with one plan for each, which works because entities in a
    // chunk have the same component types and shared values. planFor returns false to leave a
    // chunk alone.
    const std::vector<RowRef> rows = CollectRows(entities);
    if (rows.empty()) return;
    bool begun = false;
    std::size_t i = 0;
    while (i < rows.size()) {
        Chunk* c = rows[i].inChunk;
        std::size_t j = i;
        while (j < rows.size() && rows[j].inChunk == c) ++j;
        MovePlan plan;
        if (planFor(*c, plan)) {
            // Begun only once a chunk really needs a move, so a batch that changes nothing does
            // not wait for jobs.
            if (!begun) {
                BeginStructuralChange();
                begun = true;
            }
            ForEachRunFromLast(rows, i, j, [&](std::uint32_t first, std::uint32_t count) {
                MoveRows(c, first, count, plan);
            });
        }
        i = j;
    }
}

// --- entities

Entity EntityStore::CreateEntity(const ComponentSet& types) {
    Entity e;
    CreateEntities(types, std::span<Entity>(&e, 1));
    return e;
}

void EntityStore::CreateEntities(const ComponentSet& types, std::span<Entity> out) {
    // Asking for no entities returns before the wait for jobs.
    if (out.empty()) return;
    BeginStructuralChange();
    Archetype& a = GetArchetype(types);
    std::uint32_t shared[MAX_SHARED_PER_ARCHETYPE] = {};
    // Shared components start at their type's default value, which together with the archetype
    // picks the group to fill.
    for (std::size_t i = 0; i < a.SharedTypes().size(); ++i) {
        shared[i] = m_shared.Table(a.SharedTypes()[i]).FindOrAddDefault();
    }
    FillNewRows(a, a.Group(shared, m_shared), out, nullptr, 0);
}

Entity EntityStore::CreatePrefab(const ComponentSet& types) {
    // The added tag is what makes queries pass over the entity by default, as EntityQuery::Matches
    // shows.
    return CreateEntity(ComponentSet(types).Add<Prefab>());
}

Entity EntityStore::Instantiate(Entity source) {
    Entity e;
    Instantiate(source, std::span<Entity>(&e, 1));
    return e;
}

void EntityStore::Instantiate(Entity source, std::span<Entity> out) {
    // Looked up before the test for an empty span, so a dead source throws even when no copies are
    // wanted.
    const EntityRecord& r = Record(source);
    if (out.empty()) return;
    BeginStructuralChange();
    // Chunk and row are read out now because FillNewRows adds records while it still needs the
    // source's place.
    Chunk* chunk = r.inChunk;
    const std::uint32_t row = r.row;
    Archetype& from = *chunk->owner;
    // Instances of a prefab lose the Prefab tag and so show up in ordinary queries. A copy of a
    // normal entity stays in the same archetype.
    Archetype& to = from.IsPrefab() ? ArchetypeWithout(from, ComponentSet::Of<Prefab>()) : from;
    // A tag changes no shared slot, so the source's values apply as they are.
    FillNewRows(to, to.Group(chunk->sharedValues, m_shared), out, chunk, row);
}

void EntityStore::DestroyEntity(Entity e) { DestroyEntities(std::span<const Entity>(&e, 1)); }

void EntityStore::DestroyEntities(std::span<const Entity> entities) {
    const std::vector<RowRef> rows = CollectRows(entities);
    if (rows.empty()) return;
    BeginStructuralChange();
    std::size_t i = 0;
    while (i < rows.size()) {
        Chunk* c = rows[i].inChunk;
        std::size_t j = i;
        while (j < rows.size() && rows[j].inChunk == c) {
            // Indices are released while the rows still hold their entities; RemoveRows below
            // fills those rows with others from the end of the chunk.
            ReleaseEntityIndex(c->Entities()[rows[j].row].index);
            ++j;
        }
        ForEachRunFromLast(rows, i, j,
                           [&](std::uint32_t first, std::uint32_t count) { RemoveRows(c, first, count); });
        i = j;
    }
}

void EntityStore::DestroyEntities(EntityQuery& query) {
    // The handles are copied out first, since destroying rows while walking the query's chunks
    // would shift the entities still to be visited.
    const std::vector<Entity> entities = query.ToEntityArray();
    DestroyEntities(entities);
}

std::size_t EntityStore::DestroyEntitiesWithSharedValueRaw(ComponentTypeId type, const void* value) {
    CheckNotIterating();
    // The lookup does not add the value. If the table lacks it, no entity can have it, and the
    // call ends without waiting for jobs.
    const std::uint32_t index = m_shared.Table(type).FindErased(value);
    if (index == SharedValueTableBase::NOT_FOUND) return 0;
    BeginStructuralChange();
    std::size_t destroyed = 0;
    std::vector<Chunk*> doomed;
    for (auto& a : m_archetypes) {
        const int slot = a->SharedSlot(type);
        if (slot < 0) continue;
        // Taken first: freeing a chunk reorders the archetype's list. The value's index stays
        // valid meanwhile, since nothing is added to the table.
        doomed.clear();
        for (Chunk* c : a->Chunks()) {
            // A chunk has one value per shared type, so a match dooms all its entities and the
            // chunk is emptied whole, with no rows to shift.
            if (c->sharedValues[slot] == index) doomed.push_back(c);
        }
        for (Chunk* c : doomed) {
            const Entity* entities = c->Entities();
            for (std::uint32_t r = 0; r < c->count; ++r) ReleaseEntityIndex(entities[r].index);
            destroyed += c->count;
            c->count = 0;
            a->RowsRemoved(c, m_pool, m_shared);
        }
    }
    // Drops template entries whose prefab has just been destroyed. FindTemplate checks for that
    // too, so this only keeps the map from holding dead keys.
    if (destroyed > 0) std::erase_if(m_templates, [&](const auto& t) { return !Exists(t.second); });
    return destroyed;
}

// --- components

bool EntityStore::AddComponentRaw(Entity e, ComponentTypeId type, const void* value) {
    const EntityRecord& r = Record(e);
    Chunk* chunk = r.inChunk;
    const std::uint32_t row = r.row;
    Archetype& from = *chunk->owner;
    // An existing component keeps its value, and the false result tells the caller that the new
    // one was not used.
    if (from.Types().Has(type)) return false;
    BeginStructuralChange();
    MovePlan plan;
    plan.target = &ArchetypeWith(from, ComponentSet().Add(type));
    if (ComponentTypes::Info(type).kind == ComponentKind::SHARED) {
        auto& table = m_shared.Table(type);
        // A null value asks for the default. The value's table index is part of the plan, so it
        // decides which group the entity joins.
        PlanSharedValues(plan, chunk, type, value ? table.FindOrAddErased(value) : table.FindOrAddDefault());
    } else {
        PlanSharedValues(plan, chunk, NO_COMPONENT, 0);
        plan.valueType = type;
        plan.value = value;
    }
    MoveRows(chunk, row, 1, plan);
    return true;
}

bool EntityStore::AddComponents(Entity e, const ComponentSet& types) {
    const EntityRecord& r = Record(e);
    Chunk* chunk = r.inChunk;
    const std::uint32_t row = r.row;
    Archetype& from = *chunk->owner;
    // Only the missing types are added. Types the entity already has keep their values, and new
    // ones start at their defaults.
    const ComponentSet add = types.Without(from.Types());
    if (add.Empty()) return false;
    BeginStructuralChange();
    MovePlan plan;
    plan.target = &ArchetypeWith(from, add);
    PlanSharedValues(plan, chunk, NO_COMPONENT, 0);
    MoveRows(chunk, row, 1, plan);
    return true;
}

bool EntityStore::RemoveComponents(Entity e, const ComponentSet& types) {
    const EntityRecord& r = Record(e);
    Chunk* chunk = r.inChunk;
    const std::uint32_t row = r.row;
    Archetype& from = *chunk->owner;
    // Types the entity does not have are ignored. If none are left, nothing moves and no job is
    // waited for.
    const ComponentSet remove = from.Types() & types;
    if (remove.Empty()) return false;
    BeginStructuralChange();
    MovePlan plan;
    plan.target = &ArchetypeWithout(from, remove);
    PlanSharedValues(plan, chunk, NO_COMPONENT, 0);
    MoveRows(chunk, row, 1, plan);
    return true;
}

void EntityStore::AddComponents(std::span<const Entity> entities, const ComponentSet& types) {
    // The planner sees a chunk, not an entity: the set still to add depends only on the chunk's
    // archetype.
    MoveEach(entities, [&](Chunk& c, MovePlan& plan) {
        const ComponentSet add = types.Without(c.owner->Types());
        if (add.Empty()) return false;
        plan.target = &ArchetypeWith(*c.owner, add);
        PlanSharedValues(plan, &c, NO_COMPONENT, 0);
        return true;
    });
}

void EntityStore::RemoveComponents(std::span<const Entity> entities, const ComponentSet& types) {
    MoveEach(entities, [&](Chunk& c, MovePlan& plan) {
        const ComponentSet remove = c.owner->Types() & types;
        if (remove.Empty()) return false;
        plan.target = &ArchetypeWithout(*c.owner, remove);
        PlanSharedValues(plan, &c, NO_COMPONENT, 0);
        return true;
    });
}

void EntityStore::SetComponentRaw(Entity e, ComponentTypeId type, const void* value) {
    const ComponentTypeInfo& info = ComponentTypes::Info(type);
    if (info.kind == ComponentKind::SHARED) {
        // A shared value is stored for the whole chunk, so changing it for one entity means moving
        // that entity, not writing in place.
        SetSharedComponentRaw(e, type, value);
        return;
    }
    if (info.kind == ComponentKind::TAG) {
        // A tag has no bytes to write, so setting one only checks that the entity has it.
        if (!GetComponentTypes(e).Has(type)) {
            throw EngineError("the entity has no component " + info.name);
        }
        return;
    }
    // The write happens in place and the entity keeps its row, so this is no structural change and
    // is allowed during a main-thread iteration.
    m_jobs.CompleteForWrite(type);
    Record(e).inChunk->MarkChanged();
    std::memcpy(ColumnPointer(e, type), value, info.size);
}

void EntityStore::SetSharedComponentRaw(Entity e, ComponentTypeId type, const void* value) {
    const EntityRecord& r = Record(e);
    Chunk* chunk = r.inChunk;
    const std::uint32_t row = r.row;
    Archetype& a = *chunk->owner;
    const int slot = a.SharedSlot(type);
    if (slot < 0) {
        throw EngineError("the entity has no shared component " + ComponentTypes::Info(type).name);
    }
    // Checked before the table lookup, so a call refused during iteration does not add its value
    // to the table.
    CheckNotIterating();
    const std::uint32_t index = m_shared.Table(type).FindOrAddErased(value);
    // Besides saving work, this keeps MoveRows from being given the entity's own group, where the
    // source chunk could also be the destination.
    if (index == chunk->sharedValues[slot]) return;
    BeginStructuralChange();
    MovePlan plan;
    plan.target = &a;
    // The archetype stays the same, so the slots line up and a plain copy serves. With values {4,
    // 7} and slot 1 set to index 9, the entity moves to the group {4, 9}.
    std::copy(chunk->sharedValues, chunk->sharedValues + MAX_SHARED_PER_ARCHETYPE, plan.sharedValues);
    plan.sharedValues[slot] = index;
    MoveRows(chunk, row, 1, plan);
}

// --- queries and templates

EntityQuery& EntityStore::CreateQuery(const QueryDesc& desc) {
    for (auto& q : m_queries) {
        // Equal descriptions share one query and its cached matches. The returned reference stays
        // good as the list grows, because the queries are held by unique_ptr.
        if (q->Desc() == desc) return *q;
    }
    // Plain new is needed here: the constructor is private and std::make_unique is not a friend.
    m_queries.push_back(std::unique_ptr<EntityQuery>(new EntityQuery(*this, desc)));
    return *m_queries.back();
}

Entity EntityStore::CreateTemplate(TemplateKey key, const ComponentSet& types) {
    const Entity existing = FindTemplate(key);
    // A live template wins over the request: its entity is returned as it is, even if types
    // differs from the set it was made with.
    if (!existing.IsNull()) return existing;
    const Entity e = CreatePrefab(types);
    // The key may still map to a destroyed entity, which emplace would leave in place.
    m_templates.insert_or_assign(key, e);
    return e;
}

Entity EntityStore::FindTemplate(TemplateKey key) const {
    auto it = m_templates.find(key);
    // A template whose entity has been destroyed counts as not found, so CreateTemplate makes a
    // new one.
    return it != m_templates.end() && Exists(it->second) ? it->second : Entity::Null();
}

}  // namespace gp

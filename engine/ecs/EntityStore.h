#pragma once
// The entities of one world and their components: archetypes, chunks, structural changes and
// main-thread access by entity. All of it is main-thread API.
//
// Structural changes (create, destroy, add, remove, changing a shared value) first complete every
// outstanding job, and are refused while a main-thread iteration (ForEach, ForEachChunk) runs.
// Reading a component by entity completes the jobs that write its type; writing one completes
// those that read or write it.
//
// Adding a component the entity already has changes nothing, not even its value; SetComponent
// sets values. A handle of a destroyed entity reads as none: Exists and HasComponent answer false,
// every other operation on it throws MissingReferenceError.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/base/Errors.h"
#include "engine/ecs/Archetype.h"
#include "engine/ecs/ChunkPool.h"
#include "engine/ecs/ComponentSet.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/JobScheduler.h"
#include "engine/ecs/Prefab.h"
#include "engine/ecs/SharedValueStore.h"

namespace gp {

class EntityQuery;
class QueryDesc;

// The authored object a template was made from, and the scene it was made for: each scene that
// declares a prefab gets a template of its own, which goes with that scene.
struct TemplateKey {
    std::uint64_t source = 0;  // the authored object's instance id
    std::int32_t section = 0;  // SceneSection::sceneHandle of the template; 0 for none

    TemplateKey(std::uint64_t sourceId, std::int32_t sceneHandle = 0)
        : source(sourceId), section(sceneHandle) {}
    bool operator==(const TemplateKey&) const = default;
};

struct TemplateKeyHash {
    std::size_t operator()(const TemplateKey& k) const noexcept {
        return std::hash<std::uint64_t>()(k.source ^
                                          (static_cast<std::uint64_t>(k.section) * 0x9E3779B97F4A7C15ull));
    }
};

class EntityStore {
public:
    EntityStore();
    EntityStore(const EntityStore&) = delete;
    EntityStore& operator=(const EntityStore&) = delete;
    ~EntityStore();

    // --- entities
    Entity CreateEntity(const ComponentSet& types = {});
    // Fills `out` with new entities of this component set, default values.
    void CreateEntities(const ComponentSet& types, std::span<Entity> out);
    // A new entity with these components and values: CreateEntityWith(Translation{p}, Tag{}).
    template <class... Ts>
    Entity CreateEntityWith(const Ts&... values);
    // A template entity: carries the Prefab tag, so ordinary queries never see it.
    Entity CreatePrefab(const ComponentSet& types = {});
    // Copies of `source` with all its component values and shared values, without the Prefab tag,
    // made in one batch into `out` (every element is overwritten).
    void Instantiate(Entity source, std::span<Entity> out);
    Entity Instantiate(Entity source);
    void DestroyEntity(Entity e);
    void DestroyEntities(std::span<const Entity> entities);
    void DestroyEntities(EntityQuery& query);
    // Every entity whose shared component T equals `value`, templates included, destroyed a whole
    // chunk at a time (no row moves). Returns how many went.
    template <class T>
    std::size_t DestroyEntitiesWithSharedValue(const T& value) {
        static_assert(IS_SHARED_COMPONENT<T>);
        return DestroyEntitiesWithSharedValueRaw(ComponentTypes::Id<T>(), &value);
    }
    std::size_t DestroyEntitiesWithSharedValueRaw(ComponentTypeId type, const void* value);

    bool Exists(Entity e) const {
        return e.version != 0 && e.index < m_records.size() && m_records[e.index].version == e.version &&
               m_records[e.index].inChunk;
    }
    std::size_t EntityCount() const { return m_liveCount; }

    // --- components of one entity
    template <class T>
    bool HasComponent(Entity e) const {
        return Exists(e) && m_records[e.index].inChunk->owner->Types().Has(ComponentTypes::Id<T>());
    }
    ComponentSet GetComponentTypes(Entity e) const { return Record(e).inChunk->owner->Types(); }

    // True if added; false (and nothing changed) if the entity already had it.
    template <class T>
    bool AddComponent(Entity e, const T& value = T{});
    template <class T>
    bool RemoveComponent(Entity e) {
        return RemoveComponents(e, ComponentSet::Of<T>());
    }
    bool AddComponents(Entity e, const ComponentSet& types);
    bool RemoveComponents(Entity e, const ComponentSet& types);

    // Value components by entity. Throws if the entity lacks the component.
    template <class T>
    T GetComponent(Entity e) {
        static_assert(!IS_SHARED_COMPONENT<T> && !std::is_empty_v<T>,
                      "a value component (GetSharedComponent for shared ones)");
        m_jobs.CompleteForRead(ComponentTypes::Id<T>());
        return *static_cast<const T*>(ColumnPointer(e, ComponentTypes::Id<T>()));
    }
    // A reference valid until the next structural change.
    template <class T>
    T& GetComponentRW(Entity e) {
        static_assert(!IS_SHARED_COMPONENT<T> && !std::is_empty_v<T>,
                      "a value component (SetSharedComponent for shared ones)");
        m_jobs.CompleteForWrite(ComponentTypes::Id<T>());
        Record(e).inChunk->MarkChanged();
        return *static_cast<T*>(ColumnPointer(e, ComponentTypes::Id<T>()));
    }
    template <class T>
    void SetComponent(Entity e, const T& value) {
        GetComponentRW<T>(e) = value;
    }

    // Shared components by entity.
    template <class T>
    const T& GetSharedComponent(Entity e) const;
    // Moves the entity to the chunks of the new value (nothing happens if it is equal).
    template <class T>
    void SetSharedComponent(Entity e, const T& value);

    // --- the same over arrays of entities. Entities are moved in runs of neighbouring rows, one
    // destination archetype per source archetype. Entities that already have (or lack) the
    // components are left alone; duplicates count once; any dead handle throws before anything
    // changes.
    template <class T>
    void AddComponent(std::span<const Entity> entities) {
        AddComponents(entities, ComponentSet::Of<T>());
    }
    template <class T>
    void RemoveComponent(std::span<const Entity> entities) {
        RemoveComponents(entities, ComponentSet::Of<T>());
    }
    void AddComponents(std::span<const Entity> entities, const ComponentSet& types);
    void RemoveComponents(std::span<const Entity> entities, const ComponentSet& types);

    // --- type-erased access, for command buffers and for turning authored data into entities.
    // `value` may be null for the type's default (value components only).
    bool AddComponentRaw(Entity e, ComponentTypeId type, const void* value);
    void SetComponentRaw(Entity e, ComponentTypeId type, const void* value);
    void SetSharedComponentRaw(Entity e, ComponentTypeId type, const void* value);

    // --- queries; equal descriptions give the same query object, owned by the store.
    EntityQuery& CreateQuery(const QueryDesc& desc);

    // --- templates made from authored objects, looked up by the authored object's key (its
    // instance id, and the scene it was made for). CreateTemplate returns the existing template
    // for a key that has a live one.
    Entity CreateTemplate(TemplateKey key, const ComponentSet& types = {});
    Entity FindTemplate(TemplateKey key) const;

    // --- jobs
    JobScheduler& Jobs() { return m_jobs; }
    void CompleteAllJobs() { m_jobs.CompleteAll(); }

    // --- storage, for queries and tools
    Archetype& GetArchetype(const ComponentSet& types);
    const std::vector<std::unique_ptr<Archetype>>& Archetypes() const { return m_archetypes; }
    SharedValueStore& SharedValues() { return m_shared; }
    const SharedValueStore& SharedValues() const { return m_shared; }
    std::size_t ChunkCount() const { return m_pool.LiveCount(); }

    // Main-thread iterations hold this; structural changes meanwhile throw.
    class IterationScope {
    public:
        explicit IterationScope(EntityStore& s) : m_store(s) { ++m_store.m_iterating; }
        ~IterationScope() { --m_store.m_iterating; }
        IterationScope(const IterationScope&) = delete;
        IterationScope& operator=(const IterationScope&) = delete;

    private:
        EntityStore& m_store;
    };

private:
    struct EntityRecord {
        gp::Chunk* inChunk = nullptr;
        std::uint32_t row = 0;
        std::uint32_t version = 1;
    };
    struct RowRef {
        gp::Chunk* inChunk;
        std::uint32_t row;
        std::uint32_t archetypeId;
        std::uint32_t chunkIndex;
    };
    // Where a source chunk's rows go.
    struct MovePlan {
        Archetype* target = nullptr;
        std::uint32_t sharedValues[MAX_SHARED_PER_ARCHETYPE] = {};
        ComponentTypeId valueType = 0;
        const void* value = nullptr;  // written to valueType's column, if set
    };

    const EntityRecord& Record(Entity e) const;
    void CheckNotIterating() const;
    void BeginStructuralChange();
    void* ColumnPointer(Entity e, ComponentTypeId type);
    std::uint32_t AllocateEntityIndex();
    void ReleaseEntityIndex(std::uint32_t index);

    Archetype& ArchetypeWith(Archetype& from, const ComponentSet& add);
    Archetype& ArchetypeWithout(Archetype& from, const ComponentSet& remove);
    // Shared values of `target` for rows coming from `chunk`: kept where the type stays, the
    // type's default where it is new, `newValue` for `newType`.
    void PlanSharedValues(MovePlan& plan, const Chunk* chunk, ComponentTypeId newType,
                          std::uint32_t newValue);
    void MoveRows(Chunk* src, std::uint32_t first, std::uint32_t count, const MovePlan& plan);
    void RemoveRows(Chunk* chunk, std::uint32_t first, std::uint32_t count);
    void FillNewRows(Archetype& arch, ChunkGroup& group, std::span<Entity> out, const Chunk* source,
                     std::uint32_t sourceRow);
    // Sorted by archetype, chunk and row; deduplicated; throws on a dead handle.
    std::vector<RowRef> CollectRows(std::span<const Entity> entities) const;
    template <class PlanFn>
    void MoveEach(std::span<const Entity> entities, PlanFn planFor);

    std::vector<EntityRecord> m_records;
    std::vector<std::uint32_t> m_freeIndices;
    std::size_t m_liveCount = 0;
    std::vector<std::unique_ptr<Archetype>> m_archetypes;
    std::unordered_map<ComponentSet, Archetype*, ComponentSetHash> m_archetypeBySet;
    ChunkPool m_pool;
    SharedValueStore m_shared;
    JobScheduler m_jobs;
    std::vector<std::unique_ptr<EntityQuery>> m_queries;
    std::unordered_map<TemplateKey, Entity, TemplateKeyHash> m_templates;
    int m_iterating = 0;
};

// --- templates

template <class... Ts>
Entity EntityStore::CreateEntityWith(const Ts&... values) {
    ComponentSet unshared;
    ((IS_SHARED_COMPONENT<Ts> ? void() : void(unshared.Add<Ts>())), ...);
    const Entity e = CreateEntity(unshared);
    auto assign = [&]<class T>(const T& value) {
        if constexpr (IS_SHARED_COMPONENT<T>) {
            AddComponent<T>(e, value);
        } else if constexpr (!std::is_empty_v<T>) {
            *static_cast<T*>(ColumnPointer(e, ComponentTypes::Id<T>())) = value;
        }
    };
    (assign(values), ...);
    return e;
}

template <class T>
bool EntityStore::AddComponent(Entity e, const T& value) {
    const ComponentTypeId id = ComponentTypes::Id<T>();
    if constexpr (std::is_empty_v<T> && !IS_SHARED_COMPONENT<T>) {
        return AddComponentRaw(e, id, nullptr);
    } else {
        return AddComponentRaw(e, id, &value);
    }
}

template <class T>
const T& EntityStore::GetSharedComponent(Entity e) const {
    static_assert(IS_SHARED_COMPONENT<T>);
    const EntityRecord& r = Record(e);
    const int slot = r.inChunk->owner->SharedSlot(ComponentTypes::Id<T>());
    if (slot < 0) {
        throw EngineError("the entity has no shared component " +
                          ComponentTypes::Info(ComponentTypes::Id<T>()).name);
    }
    return m_shared.Table<T>().Get(r.inChunk->sharedValues[slot]);
}

template <class T>
void EntityStore::SetSharedComponent(Entity e, const T& value) {
    static_assert(IS_SHARED_COMPONENT<T>);
    SetSharedComponentRaw(e, ComponentTypes::Id<T>(), &value);
}

}  // namespace gp

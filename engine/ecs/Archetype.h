#pragma once
// The storage of every entity with exactly one set of component types: the column layout inside a
// chunk, and the chunks, grouped by their shared component values so that entities with equal
// render data sit together.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ecs/Chunk.h"
#include "engine/ecs/ChunkPool.h"
#include "engine/ecs/ComponentSet.h"
#include "engine/ecs/SharedValueStore.h"

namespace gp {

// The chunks of one archetype that share one combination of shared values.
struct ChunkGroup {
    std::uint32_t sharedValues[MAX_SHARED_PER_ARCHETYPE] = {};
    std::vector<Chunk*> withRoom;
    std::uint32_t chunkCount = 0;
};

class Archetype {
public:
    Archetype(std::uint32_t id, const ComponentSet& types);
    Archetype(const Archetype&) = delete;
    Archetype& operator=(const Archetype&) = delete;

    // Creation order in its store; used wherever a stable order is needed.
    std::uint32_t Id() const { return m_id; }
    const ComponentSet& Types() const { return m_types; }
    bool IsPrefab() const { return m_isPrefab; }
    std::uint32_t ChunkCapacity() const { return m_capacity; }

    // Value types in column order, and shared types in the order of Chunk::sharedValues.
    const std::vector<ComponentTypeId>& ValueTypes() const { return m_valueTypes; }
    const std::vector<ComponentTypeId>& SharedTypes() const { return m_sharedTypes; }
    // -1 when the archetype has no column (or no shared slot) for the type.
    int Column(ComponentTypeId id) const { return m_columnOf[id]; }
    int SharedSlot(ComponentTypeId id) const { return m_sharedSlotOf[id]; }
    std::uint32_t ColumnSize(int column) const { return m_columnSize[column]; }
    std::byte* ColumnData(Chunk* chunk, int column) const { return chunk->Data() + m_columnOffset[column]; }
    const std::byte* ColumnData(const Chunk* chunk, int column) const {
        return chunk->Data() + m_columnOffset[column];
    }

    const std::vector<Chunk*>& Chunks() const { return m_chunks; }
    std::size_t EntityCount() const;

    // The group for these shared values (one per shared type, in SharedTypes order), made and
    // given a reference on each value when new.
    ChunkGroup& Group(const std::uint32_t* sharedValues, SharedValueStore& shared);
    // A chunk of the group with at least one free row.
    Chunk* ChunkWithRoom(ChunkGroup& group, ChunkPool& pool);
    // Call after rows were appended to, or removed from, a chunk: keeps the group's list of chunks
    // with room right and frees the chunk (and its group) once empty.
    void RowsAdded(Chunk* chunk);
    void RowsRemoved(Chunk* chunk, ChunkPool& pool, SharedValueStore& shared);
    // Frees every chunk (the store is going away).
    void Clear(ChunkPool& pool, SharedValueStore& shared);

    // Cached neighbours in the archetype graph.
    std::unordered_map<ComponentTypeId, Archetype*> addEdges;
    std::unordered_map<ComponentTypeId, Archetype*> removeEdges;

private:
    void FreeGroup(ChunkGroup* group, SharedValueStore& shared);

    std::uint32_t m_id;
    ComponentSet m_types;
    bool m_isPrefab = false;
    std::uint32_t m_capacity = 0;
    std::vector<ComponentTypeId> m_valueTypes;
    std::vector<ComponentTypeId> m_sharedTypes;
    std::vector<std::uint32_t> m_columnOffset;
    std::vector<std::uint32_t> m_columnSize;
    std::vector<std::int16_t> m_columnOf;
    std::vector<std::int8_t> m_sharedSlotOf;
    std::vector<Chunk*> m_chunks;
    std::vector<std::unique_ptr<ChunkGroup>> m_groups;
};

}  // namespace gp

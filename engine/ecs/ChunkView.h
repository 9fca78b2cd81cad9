#pragma once
// One chunk as a query hands it to a loop or a job: the entities and a span per column. Read and
// Write check, in debug builds, that the query declared that access; an optional component the
// chunk lacks gives an empty span.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <type_traits>

#include "engine/ecs/Archetype.h"
#include "engine/ecs/Chunk.h"
#include "engine/ecs/ComponentAccess.h"
#include "engine/ecs/SharedValueStore.h"

#ifdef NDEBUG
#define GP_ECS_ASSERT(cond, message) ((void)0)
#else
#define GP_ECS_ASSERT(cond, message) \
    ((cond) ? (void)0 : (std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, message), std::abort()))
#endif

namespace gp {

class ChunkView {
public:
    ChunkView() = default;
    ChunkView(Chunk* chunk, const ComponentAccess* access, const SharedValueStore* shared,
              std::uint32_t chunkIndex, std::uint32_t firstEntityIndex)
        : m_chunk(chunk),
          m_access(access),
          m_shared(shared),
          m_count(chunk->count),
          m_chunkIndex(chunkIndex),
          m_firstEntityIndex(firstEntityIndex) {}

    std::uint32_t Count() const { return m_count; }
    std::span<const Entity> Entities() const { return {m_chunk->Entities(), m_count}; }
    // Place of this chunk among the query's chunks, and of its first entity among the query's
    // entities, in iteration order: lets a parallel job write to per-entity output arrays.
    std::uint32_t ChunkIndex() const { return m_chunkIndex; }
    std::uint32_t FirstEntityIndex() const { return m_firstEntityIndex; }

    template <class T>
    bool Has() const {
        return m_chunk->owner->Types().Has(ComponentTypes::Id<T>());
    }

    template <class T>
    std::span<const T> Read() const {
        static_assert(!std::is_empty_v<T> && !IS_SHARED_COMPONENT<T>, "tags have no column");
        GP_ECS_ASSERT(!m_access || m_access->CanRead(ComponentTypes::Id<T>()),
                      "reading a column that the query did not declare");
        return {static_cast<const T*>(ColumnOrNull(ComponentTypes::Id<T>())), Sized<T>()};
    }
    template <class T>
    std::span<T> Write() const {
        static_assert(!std::is_empty_v<T> && !IS_SHARED_COMPONENT<T>, "tags have no column");
        GP_ECS_ASSERT(!m_access || m_access->CanWrite(ComponentTypes::Id<T>()),
                      "writing a column that the query did not declare writable");
        m_chunk->MarkChanged();
        return {static_cast<T*>(ColumnOrNull(ComponentTypes::Id<T>())), Sized<T>()};
    }
    // Writing a column that is derived from the chunk's others (the world transform from
    // position, rotation and scale): it does not count as a change of the chunk.
    template <class T>
    std::span<T> WriteDerived() const {
        static_assert(!std::is_empty_v<T> && !IS_SHARED_COMPONENT<T>, "tags have no column");
        GP_ECS_ASSERT(!m_access || m_access->CanWrite(ComponentTypes::Id<T>()),
                      "writing a column that the query did not declare writable");
        return {static_cast<T*>(ColumnOrNull(ComponentTypes::Id<T>())), Sized<T>()};
    }
    // Whether the chunk changed since its derived columns were last made; taking the version
    // before deriving and storing it after keeps a change made meanwhile for the next pass.
    std::uint32_t ChangeVersion() const { return m_chunk->changeVersion.load(std::memory_order_relaxed); }
    bool ChangedSinceDerived() const { return ChangeVersion() != m_chunk->derivedVersion; }
    void SetDerivedVersion(std::uint32_t version) const { m_chunk->derivedVersion = version; }

    // The chunk's shared value of T (the chunk must have T).
    template <class T>
    const T& GetShared() const {
        return m_shared->Table<T>().Get(SharedValueIndex<T>());
    }
    // Equal indices mean equal values (within one world): what instanced drawing groups by.
    template <class T>
    std::uint32_t SharedValueIndex() const {
        const int slot = m_chunk->owner->SharedSlot(ComponentTypes::Id<T>());
        GP_ECS_ASSERT(slot >= 0, "the chunk has no such shared component");
        return m_chunk->sharedValues[slot];
    }

    Chunk* RawChunk() const { return m_chunk; }

private:
    void* ColumnOrNull(ComponentTypeId id) const {
        const int c = m_chunk->owner->Column(id);
        return c < 0 ? nullptr : m_chunk->owner->ColumnData(m_chunk, c);
    }
    template <class T>
    std::size_t Sized() const {
        return m_chunk->owner->Column(ComponentTypes::Id<T>()) < 0 ? 0 : m_count;
    }

    Chunk* m_chunk = nullptr;
    const ComponentAccess* m_access = nullptr;
    const SharedValueStore* m_shared = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_chunkIndex = 0;
    std::uint32_t m_firstEntityIndex = 0;
};

}  // namespace gp

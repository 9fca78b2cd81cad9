#pragma once
// One 16 KiB block of an archetype's entities: a header, the entity array, then one packed column
// per value component (structure of arrays). Rows 0..Count-1 are live; removing a row moves the
// last row into the gap.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/ecs/Entity.h"

namespace gp {

class Archetype;
struct ChunkGroup;

inline constexpr std::size_t CHUNK_SIZE = 16 * 1024;
inline constexpr std::size_t CHUNK_HEADER_SIZE = 64;
inline constexpr std::size_t CHUNK_DATA_SIZE = CHUNK_SIZE - CHUNK_HEADER_SIZE;
// Shared component types one archetype may carry (the game uses one, the render data).
inline constexpr std::size_t MAX_SHARED_PER_ARCHETYPE = 6;
inline constexpr std::uint32_t NO_INDEX = 0xFFFFFFFFu;

struct alignas(64) Chunk {
    Archetype* owner = nullptr;
    ChunkGroup* group = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    std::uint32_t indexInArchetype = NO_INDEX;
    std::uint32_t indexInRoomList = NO_INDEX;  // place in its group's list of chunks with room
    // The chunk's value of each shared type of the archetype, as an index into that type's
    // table of values; in the order of Archetype::SharedTypes().
    std::uint32_t sharedValues[MAX_SHARED_PER_ARCHETYPE] = {};
    // Goes up whenever rows are added or removed or a column is opened for writing; systems that
    // derive columns from others (the world transform) skip chunks whose version they have seen.
    std::atomic<std::uint32_t> changeVersion{1};
    std::uint32_t derivedVersion = 0;  // the changeVersion the derived columns were made from

    void MarkChanged() { changeVersion.fetch_add(1, std::memory_order_relaxed); }

    std::byte* Data() { return reinterpret_cast<std::byte*>(this) + CHUNK_HEADER_SIZE; }
    const std::byte* Data() const { return reinterpret_cast<const std::byte*>(this) + CHUNK_HEADER_SIZE; }
    Entity* Entities() { return reinterpret_cast<Entity*>(Data()); }
    const Entity* Entities() const { return reinterpret_cast<const Entity*>(Data()); }
    bool IsFull() const { return count == capacity; }
};

static_assert(sizeof(Chunk) <= CHUNK_HEADER_SIZE);

}  // namespace gp

/*
 * Lays out the chunk memory for one set of component types and keeps the chunks in groups of equal
 * shared values. Rows go into a chunk found through Group and ChunkWithRoom; once its count has
 * changed, RowsAdded or RowsRemoved must be told, for they keep each group's withRoom list to the
 * chunks that are not full. A chunk stores its index in both lists, so leaving one is a swap with
 * the last element. The last chunk of a group takes the group with it, along with its references
 * to the shared values.
 */
#include "engine/ecs/Archetype.h"

#include <algorithm>

#include "engine/base/Errors.h"
#include "engine/ecs/Prefab.h"

namespace gp {
namespace {

// Columns start on 16 bytes, enough for any vector type and cheap in padding.
constexpr std::uint32_t COLUMN_ALIGN = 16;

// Works for any a above zero: with a = 16, 20 becomes 32 and 32 stays 32.
std::uint32_t AlignUp(std::uint32_t v, std::uint32_t a) { return (v + a - 1) / a * a; }

}  // namespace

Archetype::Archetype(std::uint32_t id, const ComponentSet& types)
    : m_id(id),
      m_types(types),
      m_isPrefab(types.Has<Prefab>()),
      m_columnOf(MAX_COMPONENT_TYPES, -1),
      m_sharedSlotOf(MAX_COMPONENT_TYPES, -1) {
    std::uint32_t rowSize = sizeof(Entity);
    for (ComponentTypeId t : types.Ids()) {
        const ComponentTypeInfo& info = ComponentTypes::Info(t);
        if (info.kind == ComponentKind::VALUE) {
            // A type that is neither VALUE nor SHARED keeps -1 in both tables and takes no room in
            // the chunk.
            m_columnOf[t] = static_cast<std::int16_t>(m_valueTypes.size());
            m_valueTypes.push_back(t);
            m_columnSize.push_back(info.size);
            rowSize += info.size;
            if (info.align > COLUMN_ALIGN) {
                throw EngineError("component " + info.name + " needs more than 16-byte alignment");
            }
        } else if (info.kind == ComponentKind::SHARED) {
            if (m_sharedTypes.size() == MAX_SHARED_PER_ARCHETYPE) {
                throw EngineError("an archetype may carry at most " +
                                  std::to_string(MAX_SHARED_PER_ARCHETYPE) + " shared component types");
            }
            m_sharedSlotOf[t] = static_cast<std::int8_t>(m_sharedTypes.size());
            m_sharedTypes.push_back(t);
        }
    }

    // Returns the bytes that n rows need and leaves the matching offsets in m_columnOffset, so the
    // last call has to be the one for the final capacity.
    auto layout = [&](std::uint32_t n) {
        std::uint32_t offset = n * static_cast<std::uint32_t>(sizeof(Entity));
        m_columnOffset.clear();
        for (std::uint32_t size : m_columnSize) {
            offset = AlignUp(offset, COLUMN_ALIGN);
            m_columnOffset.push_back(offset);
            offset += n * size;
        }
        return offset;
    };
    // Dividing by the row size ignores the padding between columns, so this is an upper bound,
    // lowered until the padded layout fits.
    std::uint32_t n = static_cast<std::uint32_t>(CHUNK_DATA_SIZE) / rowSize;
    while (n > 0 && layout(n) > CHUNK_DATA_SIZE) --n;
    if (n == 0) throw EngineError("an entity of this archetype does not fit in one chunk");
    m_capacity = n;
}

std::size_t Archetype::EntityCount() const {
    std::size_t n = 0;
    for (const Chunk* c : m_chunks) n += c->count;
    return n;
}

// The values must come in the order of m_sharedTypes. With no shared types every comparison holds,
// so the archetype has a single group.
ChunkGroup& Archetype::Group(const std::uint32_t* sharedValues, SharedValueStore& shared) {
    const std::size_t k = m_sharedTypes.size();
    for (auto& g : m_groups) {
        if (std::equal(sharedValues, sharedValues + k, g->sharedValues)) return *g;
    }
    auto g = std::make_unique<ChunkGroup>();
    for (std::size_t i = 0; i < k; ++i) {
        g->sharedValues[i] = sharedValues[i];
        // One reference for the whole group, however many chunks it gets; FreeGroup gives it back.
        shared.Table(m_sharedTypes[i]).AddRef(sharedValues[i]);
    }
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

Chunk* Archetype::ChunkWithRoom(ChunkGroup& group, ChunkPool& pool) {
    if (!group.withRoom.empty()) return group.withRoom.back();
    Chunk* c = pool.Allocate();
    c->owner = this;
    c->group = &group;
    c->capacity = m_capacity;
    std::copy(group.sharedValues, group.sharedValues + MAX_SHARED_PER_ARCHETYPE, c->sharedValues);
    c->indexInArchetype = static_cast<std::uint32_t>(m_chunks.size());
    m_chunks.push_back(c);
    c->indexInRoomList = static_cast<std::uint32_t>(group.withRoom.size());
    group.withRoom.push_back(c);
    ++group.chunkCount;
    return c;
}

void Archetype::RowsAdded(Chunk* c) {
    c->MarkChanged();
    // A chunk already off the list has no index to swap with, so a repeated report for a full
    // chunk stops here.
    if (!c->IsFull() || c->indexInRoomList == NO_INDEX) return;
    auto& list = c->group->withRoom;
    Chunk* last = list.back();
    list[c->indexInRoomList] = last;
    last->indexInRoomList = c->indexInRoomList;
    list.pop_back();
    // Comes last because c may itself be the last element, in which case the swap has just written
    // its old index back.
    c->indexInRoomList = NO_INDEX;
}

void Archetype::RowsRemoved(Chunk* c, ChunkPool& pool, SharedValueStore& shared) {
    c->MarkChanged();
    ChunkGroup* group = c->group;
    if (c->count > 0) {
        // Only a chunk that was full is off the list; adding one that is still listed would enter
        // it twice.
        if (c->indexInRoomList == NO_INDEX) {
            c->indexInRoomList = static_cast<std::uint32_t>(group->withRoom.size());
            group->withRoom.push_back(c);
        }
        return;
    }
    if (c->indexInRoomList != NO_INDEX) {
        Chunk* last = group->withRoom.back();
        group->withRoom[c->indexInRoomList] = last;
        last->indexInRoomList = c->indexInRoomList;
        group->withRoom.pop_back();
    }
    // The last chunk moves into the gap, so chunk order and indexInArchetype do not survive a
    // removal.
    Chunk* lastChunk = m_chunks.back();
    m_chunks[c->indexInArchetype] = lastChunk;
    lastChunk->indexInArchetype = c->indexInArchetype;
    m_chunks.pop_back();
    pool.Free(c);
    // Uses the group pointer saved above, since c is back in the pool by now.
    if (--group->chunkCount == 0) FreeGroup(group, shared);
}

void Archetype::FreeGroup(ChunkGroup* group, SharedValueStore& shared) {
    for (std::size_t i = 0; i < m_sharedTypes.size(); ++i) {
        shared.Table(m_sharedTypes[i]).Release(group->sharedValues[i]);
    }
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g.get() == group; });
    // Destroys the group, so its shared values had to be released first and the caller's pointer
    // is dead afterwards.
    m_groups.erase(it);
}

void Archetype::Clear(ChunkPool& pool, SharedValueStore& shared) {
    // All chunks go at once, without updating the groups' lists or counts, which is fine only
    // because every group is freed next.
    for (Chunk* c : m_chunks) pool.Free(c);
    m_chunks.clear();
    while (!m_groups.empty()) FreeGroup(m_groups.back().get(), shared);
}

}  // namespace gp

#pragma once
// Recycles the 16 KiB blocks of chunks, so that entities coming and going every frame do not
// churn the allocator.
#include <vector>

#include "engine/ecs/Chunk.h"

namespace gp {

class ChunkPool {
public:
    ChunkPool() = default;
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;
    ~ChunkPool();

    Chunk* Allocate();
    void Free(Chunk* chunk);

    std::size_t LiveCount() const { return m_live; }

private:
    std::vector<void*> m_free;
    std::size_t m_live = 0;
};

}  // namespace gp

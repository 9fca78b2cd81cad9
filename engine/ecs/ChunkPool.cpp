/*
 * Hands out chunk blocks, reusing the most recently freed first and allocating only when none is
 * free. Blocks return to the allocator when the pool is destroyed.
 */
#include "engine/ecs/ChunkPool.h"

#include <cstdlib>
#include <new>

namespace gp {

ChunkPool::~ChunkPool() {
    for (void* p : m_free) std::free(p);
}

Chunk* ChunkPool::Allocate() {
    void* p;
    if (!m_free.empty()) {
        p = m_free.back();
        m_free.pop_back();
    } else {
        p = std::aligned_alloc(64, CHUNK_SIZE);
        if (!p) throw std::bad_alloc();
    }
    ++m_live;
    // Resets the header only; a recycled block keeps its old column bytes.
    return new (p) Chunk();
}

void ChunkPool::Free(Chunk* chunk) {
    chunk->~Chunk();
    m_free.push_back(chunk);
    --m_live;
}

}  // namespace gp

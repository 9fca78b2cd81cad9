#pragma once
// Broad phase for many small spheres: centres sorted by the key of their grid cell, swept once
// with forward-only cursors over the 13 cells ahead of each cell in key order. No hashing and no
// per-body lookups; every pair in the same or neighbouring cells is looked at exactly once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/Math.h"

namespace gp {

class SortedCellGrid {
public:
    // spheres[i]: centre in xyz, radius in w, reported as ids[i]. cellSize must be at least the
    // largest centre distance of a pair that is to be reported (world units).
    void Build(std::span<const Vec4> spheres, std::span<const std::uint32_t> ids, float cellSize);

    std::size_t Size() const { return m_ids.size(); }

    // Calls fn(idA, idB) for every pair whose surfaces are less than `margin` apart, taking the
    // first sphere from sorted positions [begin, end). Ranges that split [0, Size()) report each
    // pair once between them, in an order that depends only on the input.
    template <class Fn>
    void ForEachClosePair(std::size_t begin, std::size_t end, float margin, Fn&& fn) const;

private:
    void RadixSort(int bits);

    int m_zBits = 0, m_yBits = 0;
    std::vector<std::uint64_t> m_keys, m_keysTemp;  // sorted, then one sentinel above all keys
    std::vector<std::uint32_t> m_order, m_orderTemp;
    std::vector<glm::ivec3> m_cells;
    std::vector<Vec4> m_spheres;
    std::vector<std::uint32_t> m_ids;
    std::vector<std::uint32_t> m_histogram;
};

template <class Fn>
void SortedCellGrid::ForEachClosePair(std::size_t begin, std::size_t end, float margin, Fn&& fn) const {
    if (begin >= end) return;
    const std::uint64_t* keys = m_keys.data();
    const Vec4* spheres = m_spheres.data();
    // Offsets, in key space, of the four rows ahead: (x, y+1), (x+1, y-1), (x+1, y), (x+1, y+1).
    const std::uint64_t rowStep = std::uint64_t{1} << m_zBits;
    const std::uint64_t xStep = std::uint64_t{1} << (m_yBits + m_zBits);
    const std::uint64_t rowOffsets[4] = {rowStep - 1, xStep - rowStep - 1, xStep - 1, xStep + rowStep - 1};
    std::size_t cursor[4];
    for (int r = 0; r < 4; ++r) {
        cursor[r] = static_cast<std::size_t>(
            std::lower_bound(m_keys.begin(), m_keys.end() - 1, keys[begin] + rowOffsets[r]) - m_keys.begin());
    }
    auto test = [&](const Vec4& a, std::size_t k, std::size_t m) {
        const Vec4& b = spheres[m];
        const Vec3 d = Vec3(a) - Vec3(b);
        const float reach = a.w + b.w + margin;
        if (glm::dot(d, d) < reach * reach) fn(m_ids[k], m_ids[m]);
    };
    for (std::size_t k = begin; k < end; ++k) {
        const std::uint64_t key = keys[k];
        const Vec4 a = spheres[k];
        // Same cell and the next cell along z follow k directly.
        for (std::size_t m = k + 1; keys[m] <= key + 1; ++m) test(a, k, m);
        for (int r = 0; r < 4; ++r) {
            const std::uint64_t low = key + rowOffsets[r], high = low + 2;
            std::size_t m = cursor[r];
            while (keys[m] < low) ++m;
            cursor[r] = m;
            for (; keys[m] <= high; ++m) test(a, k, m);
        }
    }
}

}  // namespace gp

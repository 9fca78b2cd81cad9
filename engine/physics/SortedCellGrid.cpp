#include "engine/physics/SortedCellGrid.h"

#include <bit>
#include <cmath>

namespace gp {
namespace {

// Cells further than this from the lowest one are clamped; a clamped point can only gain
// candidates, never lose a real neighbour, because callers test true distances.
constexpr int MAX_SPAN_BITS = 20;  // keeps each coordinate, +2, within 21 bits
constexpr int RADIX_BITS = 11;

int BitsFor(std::uint32_t maxValue) { return std::max(1, static_cast<int>(std::bit_width(maxValue))); }

}  // namespace

void SortedCellGrid::Build(std::span<const Vec4> spheres, std::span<const std::uint32_t> ids,
                           float cellSize) {
    const std::size_t n = spheres.size();
    m_keys.resize(n);
    m_cells.resize(n);
    m_spheres.resize(n);
    m_ids.resize(n);
    if (n == 0) {
        m_keys.assign(1, UINT64_MAX);
        return;
    }
    const float inverse = 1.0f / cellSize;
    // Cell coordinates relative to the lowest cell, from 1 so that the cell below it exists.
    glm::ivec3 lo(INT32_MAX), hi(INT32_MIN);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 f = glm::clamp(glm::floor(Vec3(spheres[i]) * inverse), Vec3(-1.0e9f), Vec3(1.0e9f));
        m_cells[i] = glm::ivec3(f);
        lo = glm::min(lo, m_cells[i]);
        hi = glm::max(hi, m_cells[i]);
    }
    const std::int64_t maxSpan = (std::int64_t{1} << MAX_SPAN_BITS) - 3;
    glm::ivec3 span;
    for (int a = 0; a < 3; ++a) {
        span[a] = static_cast<int>(std::min<std::int64_t>(std::int64_t{hi[a]} - lo[a], maxSpan));
    }
    const int xBits = BitsFor(static_cast<std::uint32_t>(span.x + 2));
    m_yBits = BitsFor(static_cast<std::uint32_t>(span.y + 2));
    m_zBits = BitsFor(static_cast<std::uint32_t>(span.z + 2));
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t c[3];
        for (int a = 0; a < 3; ++a) {
            c[a] = static_cast<std::uint64_t>(
                std::min<std::int64_t>(std::int64_t{m_cells[i][a]} - lo[a], span[a]) + 1);
        }
        m_keys[i] = (c[0] << (m_yBits + m_zBits)) | (c[1] << m_zBits) | c[2];
    }
    RadixSort(xBits + m_yBits + m_zBits);
    for (std::size_t k = 0; k < n; ++k) {
        m_spheres[k] = spheres[m_order[k]];
        m_ids[k] = ids[m_order[k]];
    }
    // Keys use at most 3 x 21 bits, so the sentinel is above every real key and its neighbours.
    m_keys.push_back(UINT64_MAX);
}

void SortedCellGrid::RadixSort(int bits) {
    // Stable LSD radix sort of (key, original index); equal keys keep index order.
    const std::size_t n = m_keys.size();
    m_order.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_order[i] = static_cast<std::uint32_t>(i);
    m_keysTemp.resize(n);
    m_orderTemp.resize(n);
    const std::size_t buckets = std::size_t{1} << RADIX_BITS;
    for (int shift = 0; shift < bits; shift += RADIX_BITS) {
        m_histogram.assign(buckets, 0);
        for (std::size_t i = 0; i < n; ++i) ++m_histogram[(m_keys[i] >> shift) & (buckets - 1)];
        std::uint32_t sum = 0;
        for (std::uint32_t& h : m_histogram) {
            const std::uint32_t c = h;
            h = sum;
            sum += c;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t slot = m_histogram[(m_keys[i] >> shift) & (buckets - 1)]++;
            m_keysTemp[slot] = m_keys[i];
            m_orderTemp[slot] = m_order[i];
        }
        m_keys.swap(m_keysTemp);
        m_order.swap(m_orderTemp);
    }
}

}  // namespace gp

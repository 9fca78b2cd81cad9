#pragma once
// Broad phase for object physics: boxes sorted by their low x, swept with a list of the boxes
// still open. A few hundred colliders cost a sort and a short scan per step. Keeps its buffers, so
// a step allocates nothing once they have grown.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Aabb.h"

namespace gp {

class SweepAndPrune {
public:
    // Calls fn(i, j) with i < j for every pair of overlapping boxes, in an order that depends only
    // on the boxes.
    template <class Fn>
    void ForEachOverlap(std::span<const Aabb> boxes, Fn&& fn) {
        m_order.resize(boxes.size());
        for (std::uint32_t i = 0; i < boxes.size(); ++i) m_order[i] = i;
        std::sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return boxes[a].min.x < boxes[b].min.x || (boxes[a].min.x == boxes[b].min.x && a < b);
        });
        m_open.clear();
        for (const std::uint32_t i : m_order) {
            const Aabb& box = boxes[i];
            std::erase_if(m_open, [&](std::uint32_t j) { return boxes[j].max.x < box.min.x; });
            for (const std::uint32_t j : m_open) {
                if (box.Overlaps(boxes[j])) fn(std::min(i, j), std::max(i, j));
            }
            m_open.push_back(i);
        }
    }

private:
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_open;
};

}  // namespace gp

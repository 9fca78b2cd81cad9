/*
 * Collects draw items in one array and their per-instance data in two others. Items refer to that
 * data by index and count, not by pointer, so they stay correct when the arrays grow and
 * reallocate. Data is only appended or cut from the end, which lets a mark be three sizes.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>

#include "engine/render/RenderMesh.h"

namespace gp {

void RenderQueue::Clear() {
    m_items.clear();
    m_instances.clear();
    m_colors.clear();
}

// Only shrinks: a mark larger than the present contents changes nothing.
void RenderQueue::Truncate(const Mark& mark) {
    if (mark.items < m_items.size()) m_items.resize(mark.items);
    if (mark.instances < m_instances.size()) m_instances.resize(mark.instances);
    if (mark.colors < m_colors.size()) m_colors.resize(mark.colors);
}

void RenderQueue::Add(const Mesh& mesh, const Material& material, const Mat4& model, int layer) {
    Item item;
    item.mesh = &mesh;
    item.material = &material;
    item.layer = layer;
    item.model = model;
    m_items.push_back(item);
}

std::span<InstanceData> RenderQueue::AddInstanced(const Mesh& mesh, const Material& material,
                                                  std::size_t count, int layer) {
    Item item;
    item.mesh = &mesh;
    item.material = &material;
    item.layer = layer;
    item.instanced = true;
    // With 100 instances held, a batch of 20 starts at 100 and its span covers 100 to 119.
    item.firstInstance = std::uint32_t(m_instances.size());
    item.instanceCount = std::uint32_t(count);
    // An empty batch adds no item, so there is nothing to draw for it.
    if (count > 0) m_items.push_back(item);
    m_instances.resize(m_instances.size() + count);
    return {m_instances.data() + item.firstInstance, count};
}

std::span<InstanceData> RenderQueue::AddInstanced(const RenderMesh& renderMesh, std::size_t count) {
    if (!renderMesh.mesh || !renderMesh.material) return {};
    return AddInstanced(*renderMesh.mesh, *renderMesh.material, count, renderMesh.layer);
}

RenderQueue::InstanceBatch RenderQueue::AddInstancedColored(const Mesh& mesh, const Material& material,
                                                            std::size_t count, int layer) {
    // Uncoloured batches add no colours, so this index can differ from firstInstance: after 100
    // plain instances, the first coloured batch has firstInstance 100 and firstColor 0.
    const std::size_t firstColor = m_colors.size();
    std::span<InstanceData> instances = AddInstanced(mesh, material, count, layer);
    // With a count of 0, back() would be an earlier batch's item, or not exist.
    if (count > 0) m_items.back().firstColor = std::int64_t(firstColor);
    m_colors.resize(firstColor + count, Color::White());
    return {instances, {m_colors.data() + firstColor, count}};
}

void RenderQueue::AddInstanced(const RenderMesh& renderMesh, std::span<const InstanceData> instances) {
    std::span<InstanceData> out = AddInstanced(renderMesh, instances.size());
    // `out` is empty when the mesh or material is null, so nothing is copied. The source must not
    // lie in this queue's own array, which may just have been reallocated.
    std::copy(instances.begin(), instances.begin() + std::ptrdiff_t(out.size()), out.begin());
}

}  // namespace gp

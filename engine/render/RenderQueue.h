#pragma once
// What to draw in one pass: single meshes with a transform, and instanced batches (one draw call
// each). The queue holds plain pointers to meshes and materials: keep them alive until the queue
// has been rendered or cleared.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/Math.h"

namespace gp {

class Mesh;
class Material;
struct RenderMesh;

// One instance of a batch: 40 bytes, read by instanced shaders as i_Position, i_Scale and
// i_Rotation (a quaternion, x y z w).
struct InstanceData {
    Vec3 position{0, 0, 0};
    Vec3 scale{1, 1, 1};
    Quat rotation{1, 0, 0, 0};
};
static_assert(sizeof(InstanceData) == 40, "instanced shaders read this layout");

class RenderQueue {
public:
    struct Item {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        int layer = 0;
        bool instanced = false;
        std::uint32_t firstInstance = 0;
        std::uint32_t instanceCount = 0;
        Mat4 model{1};
    };

    void Clear();

    void Add(const Mesh& mesh, const Material& material, const Mat4& model, int layer = 0);
    // A batch of `count` instances for the caller to fill. The span stays valid until the next
    // instanced batch is added.
    std::span<InstanceData> AddInstanced(const Mesh& mesh, const Material& material,
                                         std::size_t count, int layer = 0);
    std::span<InstanceData> AddInstanced(const RenderMesh& renderMesh, std::size_t count);
    void AddInstanced(const RenderMesh& renderMesh, std::span<const InstanceData> instances);

    const std::vector<Item>& Items() const { return m_items; }
    const std::vector<InstanceData>& Instances() const { return m_instances; }

private:
    std::vector<Item> m_items;
    std::vector<InstanceData> m_instances;
};

}  // namespace gp

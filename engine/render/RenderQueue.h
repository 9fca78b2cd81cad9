#pragma once
// What to draw in one pass: single meshes with a transform, and instanced batches (one draw call
// each), optionally with a colour per instance (instanced shaders read it as i_Color and multiply
// it in; without one it reads white). The queue holds plain pointers to meshes and materials: keep
// them alive until the queue has been rendered or cleared.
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
static_assert(sizeof(Color) == 16, "instanced shaders read colours as four floats");

class RenderQueue {
public:
    struct Item {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        int layer = 0;
        bool instanced = false;
        std::uint32_t firstInstance = 0;
        std::uint32_t instanceCount = 0;
        std::int64_t firstColor = -1;  // into Colors(), or -1: white
        Mat4 model{1};
    };
    struct InstanceBatch {
        std::span<InstanceData> instances;
        std::span<Color> colors;
    };
    // What the queue holds at one moment, to go back to with Truncate.
    struct Mark {
        std::size_t items = 0, instances = 0, colors = 0;
    };

    void Clear();
    Mark GetMark() const { return {m_items.size(), m_instances.size(), m_colors.size()}; }
    // Drops everything added after the mark.
    void Truncate(const Mark& mark);

    void Add(const Mesh& mesh, const Material& material, const Mat4& model, int layer = 0);
    // A batch of `count` instances for the caller to fill. The span stays valid until the next
    // instanced batch is added.
    std::span<InstanceData> AddInstanced(const Mesh& mesh, const Material& material, std::size_t count,
                                         int layer = 0);
    std::span<InstanceData> AddInstanced(const RenderMesh& renderMesh, std::size_t count);
    void AddInstanced(const RenderMesh& renderMesh, std::span<const InstanceData> instances);
    // A batch with a colour per instance; both spans stay valid until the next batch is added.
    InstanceBatch AddInstancedColored(const Mesh& mesh, const Material& material, std::size_t count,
                                      int layer = 0);

    const std::vector<Item>& Items() const { return m_items; }
    const std::vector<InstanceData>& Instances() const { return m_instances; }
    const std::vector<Color>& Colors() const { return m_colors; }

private:
    std::vector<Item> m_items;
    std::vector<InstanceData> m_instances;
    std::vector<Color> m_colors;
};

}  // namespace gp

#pragma once
// The render data that entities share: which mesh to draw with which material. Entities with
// equal render data are stored together and drawn with one instanced draw call. The material is
// an object shared by reference, so changing a property on it changes every entity that uses it.
#include <memory>

#include "engine/ecs/ComponentType.h"

namespace gp {

class Mesh;
class Material;

struct RenderMesh {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    int layer = 0;  // render layer index

    bool operator==(const RenderMesh& other) const {
        return mesh == other.mesh && material == other.material && layer == other.layer;
    }
};

template <>
inline constexpr bool IS_SHARED_COMPONENT<RenderMesh> = true;

}  // namespace gp

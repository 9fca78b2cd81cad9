#pragma once
// Draws a mesh with a material at its object's transform, while enabled on an active object.
//
//   { "type": "MeshRenderer", "fields": { "m_mesh": "Builtin/Cube", "m_material": "Materials/Red" } }
#include <memory>

#include "engine/render/RenderComponent.h"

namespace gp {

class Mesh;

class MeshRenderer : public RenderComponent {
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

    // Enabled on an active object, in no particular order.
    static const std::vector<MeshRenderer*>& AllEnabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> m_mesh;
    int m_listSlot = -1;
    GP_REFLECT_ACCESS(MeshRenderer);
};

}  // namespace gp

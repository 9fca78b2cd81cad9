#pragma once
// The base of the components that draw (MeshRenderer, ParticleSystem, LineRenderer): an enabled
// flag (the behaviour's), a material and the render layer of its object.
//
// The material starts out as the shared one (the same object for every renderer that loaded the
// same material file, so a change to it shows on all of them). GetMaterial() gives this renderer
// its own copy on first use and returns it from then on; GetSharedMaterial() never copies.
#include <memory>

#include "engine/render/MaterialSlot.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class Material;

class RenderComponent : public Behaviour {
public:
    const std::shared_ptr<Material>& GetSharedMaterial() const { return m_material.Shared(); }
    // Replaces the shared material and drops this renderer's own copy.
    void SetSharedMaterial(std::shared_ptr<Material> material) { m_material.SetShared(std::move(material)); }
    // This renderer's own material, copied from the shared one on first use.
    const std::shared_ptr<Material>& GetMaterial() { return m_material.Instance(); }
    // Makes `material` this renderer's own material (the shared one stays as it was).
    void SetMaterial(std::shared_ptr<Material> material) { m_material.SetInstance(std::move(material)); }
    bool HasMaterialInstance() const { return m_material.HasInstance(); }
    // What it draws with: its own copy once there is one, else the shared material.
    const std::shared_ptr<Material>& GetDrawnMaterial() const { return m_material.Current(); }

    // The render layer, which is its object's layer.
    int GetRenderLayer() const;

protected:
    RenderComponent() = default;  // only the concrete renderers are components of their own
    MaterialSlot m_material;
    GP_REFLECT_ACCESS(RenderComponent);
};

}  // namespace gp

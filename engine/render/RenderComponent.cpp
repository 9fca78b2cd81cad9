/*
 * Takes the render layer from the owning object on each call, and reflects the material slot
 * alongside Behaviour's own fields.
 */
#include "engine/render/RenderComponent.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSerializers.h"
#include "engine/scene/GameObject.h"

namespace gp {

int RenderComponent::GetRenderLayer() const { return GetGameObject()->GetLayer(); }

}  // namespace gp

GP_REFLECT(gp::RenderComponent) {
    t.Base<gp::Behaviour>();
    t.Field("m_material", &gp::RenderComponent::m_material);
}

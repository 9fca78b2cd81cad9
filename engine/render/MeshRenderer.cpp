/*
 * Enters the renderer in the list of its type on enable, removes it through m_listSlot on disable,
 * and reflects m_mesh in addition to the base's fields.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Mesh.h"

namespace gp {

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() { return EnabledList<MeshRenderer>::Items(); }
void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::Add(this, m_listSlot); }
void MeshRenderer::OnDisable() { EnabledList<MeshRenderer>::Remove(m_listSlot); }

}  // namespace gp

GP_REFLECT(gp::MeshRenderer) {
    t.Base<gp::RenderComponent>();
    t.Field("m_mesh", &gp::MeshRenderer::m_mesh);
}

/*
 * Clones the shared material only when Instance() is first called; SetShared() drops the clone, so
 * the next call copies the new material.
 */
#include "engine/render/MaterialSlot.h"

#include "engine/render/Material.h"

namespace gp {

void MaterialSlot::SetShared(std::shared_ptr<Material> shared) {
    m_shared = std::move(shared);
    m_instance.reset();
}

const std::shared_ptr<Material>& MaterialSlot::Instance() {
    if (!m_instance && m_shared) m_instance = m_shared->Clone();
    return m_instance;
}

}  // namespace gp

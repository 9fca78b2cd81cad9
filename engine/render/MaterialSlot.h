#pragma once
// The material a renderer draws with. It starts out pointing at a shared material; the first call
// to Instance() gives this renderer its own copy, which from then on is what it draws and what
// changes through Instance() touch, leaving every other user of the shared material as it was.
#include <memory>

namespace gp {

class Material;

class MaterialSlot {
public:
    MaterialSlot() = default;
    explicit MaterialSlot(std::shared_ptr<Material> shared) : m_shared(std::move(shared)) {}

    const std::shared_ptr<Material>& Shared() const { return m_shared; }
    // Replaces the shared material and drops this renderer's own copy.
    void SetShared(std::shared_ptr<Material> shared);

    // This renderer's own copy, made from the shared material on first use (null if none).
    const std::shared_ptr<Material>& Instance();
    // Makes `material` this renderer's own material.
    void SetInstance(std::shared_ptr<Material> material) { m_instance = std::move(material); }
    bool HasInstance() const { return m_instance != nullptr; }

    // What is drawn: the own copy once there is one, else the shared material.
    const std::shared_ptr<Material>& Current() const { return m_instance ? m_instance : m_shared; }

private:
    std::shared_ptr<Material> m_shared;
    std::shared_ptr<Material> m_instance;
};

}  // namespace gp

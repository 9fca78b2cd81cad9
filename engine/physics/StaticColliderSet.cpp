#include "engine/physics/StaticColliderSet.h"

namespace gp {

StaticColliderId StaticColliderSet::Add(const PhysicsCollider& collider, const Vec3& position,
                                        const Quat& rotation, bool enabled) {
    std::uint32_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.Collider = collider;
    slot.Position = position;
    slot.Rotation = glm::normalize(rotation);
    slot.Live = true;
    slot.Packed = NOT_PACKED;
    ++m_liveCount;
    if (enabled) Pack(index);
    return {index, slot.Generation};
}

bool StaticColliderSet::Remove(StaticColliderId id) {
    Slot* slot = Find(id);
    if (!slot) return false;
    Unpack(id.Index);
    slot->Live = false;
    ++slot->Generation;
    m_freeSlots.push_back(id.Index);
    --m_liveCount;
    return true;
}

bool StaticColliderSet::SetEnabled(StaticColliderId id, bool enabled) {
    Slot* slot = Find(id);
    if (!slot) return false;
    if (enabled && slot->Packed == NOT_PACKED) Pack(id.Index);
    if (!enabled && slot->Packed != NOT_PACKED) Unpack(id.Index);
    return true;
}

bool StaticColliderSet::SetPose(StaticColliderId id, const Vec3& position, const Quat& rotation) {
    Slot* slot = Find(id);
    if (!slot) return false;
    slot->Position = position;
    slot->Rotation = glm::normalize(rotation);
    if (slot->Packed != NOT_PACKED) m_packed[slot->Packed] = StaticCollider::From(slot->Collider, slot->Position, slot->Rotation);
    return true;
}

bool StaticColliderSet::Contains(StaticColliderId id) const { return Find(id) != nullptr; }

bool StaticColliderSet::IsEnabled(StaticColliderId id) const {
    const Slot* slot = Find(id);
    return slot && slot->Packed != NOT_PACKED;
}

void StaticColliderSet::Clear() {
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].Live) Remove({i, m_slots[i].Generation});
    }
}

const StaticColliderSet::Slot* StaticColliderSet::Find(StaticColliderId id) const {
    if (id.Index >= m_slots.size()) return nullptr;
    const Slot& slot = m_slots[id.Index];
    return slot.Live && slot.Generation == id.Generation ? &slot : nullptr;
}

StaticColliderSet::Slot* StaticColliderSet::Find(StaticColliderId id) {
    return const_cast<Slot*>(static_cast<const StaticColliderSet*>(this)->Find(id));
}

void StaticColliderSet::Pack(std::uint32_t slotIndex) {
    Slot& slot = m_slots[slotIndex];
    slot.Packed = static_cast<std::uint32_t>(m_packed.size());
    m_packed.push_back(StaticCollider::From(slot.Collider, slot.Position, slot.Rotation));
    m_packedSlot.push_back(slotIndex);
}

void StaticColliderSet::Unpack(std::uint32_t slotIndex) {
    Slot& slot = m_slots[slotIndex];
    if (slot.Packed == NOT_PACKED) return;
    // Swap with the last packed entry so the array stays dense.
    const std::uint32_t hole = slot.Packed, last = static_cast<std::uint32_t>(m_packed.size() - 1);
    if (hole != last) {
        m_packed[hole] = m_packed[last];
        m_packedSlot[hole] = m_packedSlot[last];
        m_slots[m_packedSlot[hole]].Packed = hole;
    }
    m_packed.pop_back();
    m_packedSlot.pop_back();
    slot.Packed = NOT_PACKED;
}

StaticCollider StaticCollider::From(const PhysicsCollider& collider, const Vec3& position, const Quat& rotation) {
    StaticCollider c;
    c.Shape = collider.Shape;
    c.Material = collider.Material;
    c.Position = position;
    c.Rotation = glm::normalize(rotation);
    c.InverseRotation = glm::conjugate(c.Rotation);
    c.Bounds = collider.Shape.WorldBounds(position, c.Rotation);
    return c;
}

}  // namespace gp

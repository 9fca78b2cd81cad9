/*
 * Keeps each collider in a slot and, while it is enabled, a second ready-to-scan copy in a dense
 * array. An id leads through Find to its slot, and the slot's packed index leads on to the copy;
 * m_packedSlot leads back from copy to slot. Pack and Unpack change these links together, and the
 * other methods rely on them agreeing. Slots are reused but never erased, so a slot's index stays
 * fixed.
 */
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
    // Taken only after emplace_back, which may move every slot.
    Slot& slot = m_slots[index];
    slot.collider = collider;
    slot.position = position;
    slot.rotation = glm::normalize(rotation);
    slot.live = true;
    slot.packed = NOT_PACKED;
    ++m_liveCount;
    if (enabled) Pack(index);
    return {index, slot.generation};
}

bool StaticColliderSet::Remove(StaticColliderId id) {
    Slot* slot = Find(id);
    if (!slot) return false;
    Unpack(id.index);
    slot->live = false;
    // Outdates the ids already given out: if {3, 0} is removed, the next Add to reuse slot 3
    // returns {3, 1}.
    ++slot->generation;
    m_freeSlots.push_back(id.index);
    --m_liveCount;
    return true;
}

bool StaticColliderSet::SetEnabled(StaticColliderId id, bool enabled) {
    Slot* slot = Find(id);
    if (!slot) return false;
    // Packing twice would leave an entry that no slot points to, which Unpack could not reach.
    if (enabled && slot->packed == NOT_PACKED) Pack(id.index);
    if (!enabled && slot->packed != NOT_PACKED) Unpack(id.index);
    return true;
}

bool StaticColliderSet::SetPose(StaticColliderId id, const Vec3& position, const Quat& rotation) {
    Slot* slot = Find(id);
    if (!slot) return false;
    slot->position = position;
    slot->rotation = glm::normalize(rotation);
    // A disabled collider only stores its pose; Pack builds the entry from it later.
    if (slot->packed != NOT_PACKED)
        m_packed[slot->packed] = StaticCollider::From(slot->collider, slot->position, slot->rotation);
    return true;
}

bool StaticColliderSet::Contains(StaticColliderId id) const { return Find(id) != nullptr; }

bool StaticColliderSet::IsEnabled(StaticColliderId id) const {
    const Slot* slot = Find(id);
    return slot && slot->packed != NOT_PACKED;
}

void StaticColliderSet::Clear() {
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        // Going through Remove keeps the raised generations; emptying m_slots would restart them
        // at 0 and let old ids match again.
        if (m_slots[i].live) Remove({i, m_slots[i].generation});
    }
}

const StaticColliderSet::Slot* StaticColliderSet::Find(StaticColliderId id) const {
    if (id.index >= m_slots.size()) return nullptr;
    const Slot& slot = m_slots[id.index];
    return slot.live && slot.generation == id.generation ? &slot : nullptr;
}

StaticColliderSet::Slot* StaticColliderSet::Find(StaticColliderId id) {
    return const_cast<Slot*>(static_cast<const StaticColliderSet*>(this)->Find(id));
}

void StaticColliderSet::Pack(std::uint32_t slotIndex) {
    Slot& slot = m_slots[slotIndex];
    slot.packed = static_cast<std::uint32_t>(m_packed.size());
    m_packed.push_back(StaticCollider::From(slot.collider, slot.position, slot.rotation));
    m_packedSlot.push_back(slotIndex);
}

void StaticColliderSet::Unpack(std::uint32_t slotIndex) {
    Slot& slot = m_slots[slotIndex];
    if (slot.packed == NOT_PACKED) return;
    // Swap with the last packed entry so the array stays dense.
    const std::uint32_t hole = slot.packed, last = static_cast<std::uint32_t>(m_packed.size() - 1);
    // With slots 4, 7, 9 packed, unpacking 4 moves 9's entry to position 0 and sets its packed
    // index to 0, leaving 9, 7.
    if (hole != last) {
        m_packed[hole] = m_packed[last];
        m_packedSlot[hole] = m_packedSlot[last];
        m_slots[m_packedSlot[hole]].packed = hole;
    }
    m_packed.pop_back();
    m_packedSlot.pop_back();
    slot.packed = NOT_PACKED;
}

StaticCollider StaticCollider::From(const PhysicsCollider& collider, const Vec3& position,
                                    const Quat& rotation) {
    StaticCollider c;
    c.shape = collider.shape;
    c.material = collider.material;
    c.position = position;
    c.rotation = glm::normalize(rotation);
    // The conjugate is the inverse only for a unit quaternion, hence the normalize first.
    c.inverseRotation = glm::conjugate(c.rotation);
    c.bounds = collider.shape.WorldBounds(position, c.rotation);
    return c;
}

}  // namespace gp

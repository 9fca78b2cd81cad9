#pragma once
// The colliders that never move under the physics step: the paper, the table, scene props. Owned
// here and referred to by generation-checked ids, so a removed collider's id never names a newer
// one. The enabled colliders are kept packed for the step to scan.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/Aabb.h"
#include "engine/physics/PhysicsComponents.h"

namespace gp {

struct StaticColliderId {
    static constexpr std::uint32_t INVALID_INDEX = 0xFFFFFFFFu;
    std::uint32_t index = INVALID_INDEX;
    std::uint32_t generation = 0;

    bool operator==(const StaticColliderId&) const = default;
};

// One enabled collider as the step reads it.
struct StaticCollider {
    ColliderShape shape;
    PhysicsMaterial material;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Quat inverseRotation{1, 0, 0, 0};
    Aabb bounds;

    static StaticCollider From(const PhysicsCollider& collider, const Vec3& position, const Quat& rotation);
};

class StaticColliderSet {
public:
    StaticColliderId Add(const PhysicsCollider& collider, const Vec3& position,
                         const Quat& rotation = Quat(1, 0, 0, 0), bool enabled = true);
    // Each returns false (and changes nothing) for an id that names no collider.
    bool Remove(StaticColliderId id);
    bool SetEnabled(StaticColliderId id, bool enabled);
    bool SetPose(StaticColliderId id, const Vec3& position, const Quat& rotation);
    bool Contains(StaticColliderId id) const;
    bool IsEnabled(StaticColliderId id) const;
    void Clear();

    // Enabled colliders, in no particular order. Valid until the next change to the set.
    std::span<const StaticCollider> Enabled() const { return m_packed; }
    std::size_t Count() const { return m_liveCount; }

private:
    static constexpr std::uint32_t NOT_PACKED = 0xFFFFFFFFu;

    struct Slot {
        PhysicsCollider collider;
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        std::uint32_t generation = 0;
        std::uint32_t packed = NOT_PACKED;  // index into m_packed while enabled
        bool live = false;
    };

    const Slot* Find(StaticColliderId id) const;
    Slot* Find(StaticColliderId id);
    void Pack(std::uint32_t slotIndex);
    void Unpack(std::uint32_t slotIndex);

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<StaticCollider> m_packed;
    std::vector<std::uint32_t> m_packedSlot;  // m_packed[i] belongs to m_slots[m_packedSlot[i]]
    std::size_t m_liveCount = 0;
};

}  // namespace gp

#pragma once
// A handle to an entity of one world: a slot index plus the version the slot had when the entity
// was made. Destroying an entity bumps its slot's version, so old handles stop matching and never
// name a later entity that reuses the slot.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace gp {

struct Entity {
    std::uint32_t index = 0;
    std::uint32_t version = 0;  // 0 never names a live entity

    static constexpr Entity Null() { return {}; }
    constexpr bool IsNull() const { return index == 0 && version == 0; }
    constexpr bool operator==(const Entity&) const = default;
    constexpr auto operator<=>(const Entity&) const = default;
};

}  // namespace gp

template <>
struct std::hash<gp::Entity> {
    std::size_t operator()(const gp::Entity& e) const noexcept {
        return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(e.version) << 32) | e.index);
    }
};

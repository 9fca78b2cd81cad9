#pragma once
// Small components for the entity world tests.
#include <cstdint>

#include "engine/ecs/ComponentType.h"

namespace gp::test {

struct Position {
    float x = 0, y = 0, z = 0;
    bool operator==(const Position&) const = default;
};
struct Velocity {
    float x = 0, y = 0, z = 0;
};
struct Health {
    int value = 100;  // a non-zero default: added components must start from it
};
struct Counter {
    std::int64_t value = 0;
};
struct Marked {};
struct Frozen {};

// A shared component of the tests' own.
struct Team {
    int id = 0;
    bool operator==(const Team&) const = default;
};

// Seven removable parts, as a frozen grain loses its physics body.
template <int N>
struct Part {
    float value = N;
};

}  // namespace gp::test

template <>
inline constexpr bool gp::IS_SHARED_COMPONENT<gp::test::Team> = true;

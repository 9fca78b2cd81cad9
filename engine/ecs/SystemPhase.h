#pragma once
// The phases of a world's frame. The engine runs initialization in the frame stage
// ECS_INITIALIZATION and simulation in ECS_SIMULATION; the renderer runs presentation.
#include <cstdint>

namespace gp {

enum class SystemPhase : std::uint8_t { INITIALIZATION = 0, SIMULATION, PRESENTATION, COUNT };

// Where a system runs: its phase, and within the phase by ascending order, then by when it was
// added.
struct SystemPlacement {
    SystemPhase Phase = SystemPhase::SIMULATION;
    int Order = 0;
    SystemPlacement(SystemPhase phase, int order = 0) : Phase(phase), Order(order) {}
};

}  // namespace gp

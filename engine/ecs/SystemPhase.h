#pragma once
// The phases of a world's frame. The engine runs initialization in the frame stage
// ECS_INITIALIZATION and simulation in ECS_SIMULATION; the renderer runs presentation.
#include <cstdint>

namespace gp {

enum class SystemPhase : std::uint8_t { INITIALIZATION = 0, SIMULATION, PRESENTATION, COUNT };

// Where a system runs: its phase, and within the phase by ascending order, then by when it was
// added.
struct SystemPlacement {
    SystemPhase phase = SystemPhase::SIMULATION;
    int order = 0;
    SystemPlacement(SystemPhase phase, int order = 0) : phase(phase), order(order) {}
};

}  // namespace gp

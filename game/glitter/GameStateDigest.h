#pragma once
// The game's part of the state digest (see gp::StateDigest): the display level, the level index
// loaded, the current layer and whether it is covered, and every grain's position and stage.
// Grains are hashed in no particular order (the sum of each grain's own hash), so that how the
// entity world stores them does not count, only where they are and what they are doing.
#include <string>

namespace gp {
class StateHasher;
}

class GameStateDigest {
public:
    // Hashes the state into `hasher` and returns "level 2, level index 1, layer 0, 3,102 grains".
    // Reads only: it creates no manager and changes nothing, so a digest every tick plays the
    // same game as none.
    static std::string Hash(gp::StateHasher& hasher);
};

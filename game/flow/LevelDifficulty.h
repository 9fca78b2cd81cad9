#pragma once
// One level's row of an authored difficulty table: the difficulty of each chunk, in load order.
#include <vector>

#include "game/flow/Difficulty.h"

class LevelDifficulty {
public:
    std::vector<Difficulty> m_chunkDifficulties;
};

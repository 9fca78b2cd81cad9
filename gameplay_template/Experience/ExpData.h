#pragma once
// The experience table, one entry per level (index = level, 0-based): the XP at which the level
// is left and the reward announced on reaching it. An asset file "assets/<Path>.asset.json":
//
//   { "levelData": [ { "nextLevelXP": 100, "reward": 10 }, { "nextLevelXP": 250, "reward": 20 } ] }
#include <cstdint>
#include <vector>

namespace LMGameplay {

class ExpData {
public:
    struct LevelData {
        std::int32_t nextLevelXP = 0;
        std::int32_t reward = 0;
    };

    std::vector<LevelData> levelData;
};

}  // namespace LMGameplay

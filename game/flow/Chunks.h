#pragma once
// The fixed catalogue of level scenes: the 36 art pieces played one per level, and the chunk
// lists of the two difficulty-driven loaders (which this game fills only with the placeholder
// scene "Template").
#include <array>
#include <string>
#include <vector>

#include "engine/base/Math.h"

class Chunks {
public:
    static constexpr gp::Vec3 SCENARIO_START_OFFSET{0.0f, 0.0f, 0.0f};
    static constexpr gp::Vec3 CHUNK_BETWEEN_OFFSET{0.0f, 0.0f, 0.0f};
    static constexpr gp::Vec3 CHUNK_START_OFFSET{0.0f, 0.0f, 0.0f};
    // Added to the level index when seeding the shared generator.
    static constexpr int RandomSeedFudge = 360;
    static constexpr int DIFFICULTY_COUNT = 5;

    // Empty names are skipped by the loader: this game has no starter, final or in-between chunk.
    static const std::string StarterChunk;
    static const std::string FinalChunk;
    static const std::string InBetweenChunk;
    // Indexed by Difficulty.
    static const std::array<std::vector<std::string>, DIFFICULTY_COUNT> ChunksByDifficulty;
    // Content chunks per level, by level index (the last entry serves every later level).
    static constexpr std::array<int, 10> ScenarioSizes{3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    static constexpr int IncreaseDifficultEveryXLevels = 5;
    // Scene lists that replace the difficulty draw for the first levels; none in this game.
    static const std::vector<std::vector<std::string>> LevelOverride;
    // The art-piece scenes, by level index.
    static const std::array<std::string, 36> SimpleLevels;
};

#pragma once
// How the scenario manager assembles a level from scenes.
enum class Loader : int {
    OVERRIDE_DIFFICULTY = 0,  // per-level chunk difficulties from an authored table
    LOAD_SIMPLE = 1,          // one catalogue scene per level (this game)
    SCALE_DIFFICULTY = 2,     // difficulties drawn from the level index
};

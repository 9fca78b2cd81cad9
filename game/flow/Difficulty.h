#pragma once
// The difficulty of one chunk; indexes the catalogue's lists of chunks by difficulty.
enum class Difficulty : int {
    DIFFICULTY_EASY = 0,
    DIFFICULTY_EASY_MEDIUM = 1,
    DIFFICULTY_MEDIUM = 2,
    DIFFICULTY_MEDIUM_HARD = 3,
    DIFFICULTY_HARD = 4,
};

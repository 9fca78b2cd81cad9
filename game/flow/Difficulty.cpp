/*
 * Registers the text names of the difficulties for reflection. Authored tables use these strings,
 * so a renamed one no longer matches the tables that contain it.
 */
#include "game/flow/Difficulty.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT_ENUM(Difficulty, {{"DIFFICULTY_EASY", Difficulty::DIFFICULTY_EASY},
                             {"DIFFICULTY_EASY_MEDIUM", Difficulty::DIFFICULTY_EASY_MEDIUM},
                             {"DIFFICULTY_MEDIUM", Difficulty::DIFFICULTY_MEDIUM},
                             {"DIFFICULTY_MEDIUM_HARD", Difficulty::DIFFICULTY_MEDIUM_HARD},
                             {"DIFFICULTY_HARD", Difficulty::DIFFICULTY_HARD}});

/*
 * Registers the loader names, so that authored data can select one by text.
 */
#include "game/flow/Loader.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT_ENUM(Loader, {{"OVERRIDE_DIFFICULTY", Loader::OVERRIDE_DIFFICULTY},
                         {"LOAD_SIMPLE", Loader::LOAD_SIMPLE},
                         {"SCALE_DIFFICULTY", Loader::SCALE_DIFFICULTY}});

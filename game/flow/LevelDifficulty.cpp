/*
 * Registers the row's list under the key used in the JSON table.
 */
#include "game/flow/LevelDifficulty.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LevelDifficulty) { t.Field("m_chunkDifficulties", &LevelDifficulty::m_chunkDifficulties); }

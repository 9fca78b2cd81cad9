/*
 * Describes the experience table to the reflection system under the asset file's key names and
 * registers its loader during static initialisation, without an explicit call.
 */
#include "gameplay_template/Experience/ExpData.h"

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Helpers/DataAsset.h"

GP_REFLECT(LMGameplay::ExpData::LevelData) {
    t.Field("nextLevelXP", &LMGameplay::ExpData::LevelData::nextLevelXP);
    t.Field("reward", &LMGameplay::ExpData::LevelData::reward);
}

GP_REFLECT(LMGameplay::ExpData) { t.Field("levelData", &LMGameplay::ExpData::levelData); }

namespace {
const bool s_expDataLoader = LMGameplay::DataAsset::RegisterLoader<LMGameplay::ExpData>("experience table");
}

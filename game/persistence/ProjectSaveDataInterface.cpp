/*
 * Appends new instances of the game's buckets to the caller's list, which then owns them, and
 * registers the delegate for reflection so that a scene can author it.
 */
#include "game/persistence/ProjectSaveDataInterface.h"

#include "engine/reflect/Reflect.h"
#include "game/persistence/BucketGameplay.h"
#include "game/persistence/BucketGameplaySubmodule.h"

void ProjectSaveDataInterface::CreateProjectBuckets(
    std::vector<std::unique_ptr<LMCore::SaveData::BucketBase>>& bucketsToAdd) {
    bucketsToAdd.push_back(std::make_unique<BucketGameplaySubmodule>());
    bucketsToAdd.push_back(std::make_unique<BucketGameplay>());
}

GP_REFLECT(ProjectSaveDataInterface) { t.Base<LMCore::SaveData::SaveDataInterface>(); }

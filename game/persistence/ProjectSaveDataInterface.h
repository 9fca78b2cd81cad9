#pragma once
// The game's save-data delegate, authored on the start-up object: contributes the game's two
// buckets, registered after the core's.
#include "core/SaveData/SaveDataInterface.h"

class ProjectSaveDataInterface : public LMCore::SaveData::SaveDataInterface {
public:
    void CreateProjectBuckets(
        std::vector<std::unique_ptr<LMCore::SaveData::BucketBase>>& bucketsToAdd) override;
};

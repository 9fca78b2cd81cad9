#pragma once
// The project's side of the save store: the start-up hands an implementation of this to the
// store, which asks it for the project's buckets.
#include "core/SaveData/SaveDataManager.h"

namespace LMCore::SaveData {

class SaveDataInterface : public SaveDataManager::IDelegate {
public:
    ~SaveDataInterface() override = default;
};

}  // namespace LMCore::SaveData

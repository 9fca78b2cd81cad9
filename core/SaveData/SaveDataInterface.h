#pragma once
// The project's side of the save store, authored on the start-up object: the start-up hands it to
// the store, which asks it for the project's buckets.
#include "core/SaveData/SaveDataManager.h"
#include "engine/scene/Behaviour.h"

namespace LMCore::SaveData {

class SaveDataInterface : public gp::Behaviour, public SaveDataManager::IDelegate {
public:
    ~SaveDataInterface() override = default;
};

}  // namespace LMCore::SaveData

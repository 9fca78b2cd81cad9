#pragma once
// Helpers for the start-up's tests: the first scene as a document, and a bucket's table as it is
// stored in a preference file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/SaveData/BucketRecord.h"
#include "engine/prefs/PrefStore.h"

namespace startuptest {

// A "Main" scene: the start-up object (id 1) with its four authored components, followed by
// `managerObjects` (JSON objects, ids from 2), each listed in the execution order, and
// `otherObjects`. `coreUIFields` are the fields of its CoreUIInterface.
inline std::string MainScene(const std::vector<std::string>& managerObjects = {},
                             const std::string& coreUIFields = "{}",
                             const std::vector<std::string>& otherObjects = {}) {
    std::string order;
    for (std::size_t i = 0; i < managerObjects.size(); ++i) {
        order += (i ? ", " : "") + std::string("{\"ref\": ") + std::to_string(i + 2) + "}";
    }
    std::string scene = R"({"objects": [
      {"name": "Bootstrap", "id": 1, "components": [
        {"type": "LMCore.Bootstrap", "fields": {
          "m_coreUIInterface": {"ref": 1, "component": "CoreUIInterface"},
          "m_saveDataInterface": {"ref": 1, "component": "ProjectSaveDataInterface"},
          "m_audioInterface": {"ref": 1, "component": "AudioInterface"},
          "m_sceneExecutionOrder": [)" +
                        order + R"(]}},
        {"type": "ProjectSaveDataInterface"},
        {"type": "LMCore.UI.CoreUIInterface", "fields": )" +
                        coreUIFields + R"(},
        {"type": "LMAudio.AudioInterface"}]})";
    for (const std::string& object : managerObjects) scene += ",\n" + object;
    for (const std::string& object : otherObjects) scene += ",\n" + object;
    return scene + "]}";
}

// An inactive object named `name` (scene id `id`) carrying one component of type `type`.
inline std::string InactiveObject(int id, const std::string& name, const std::string& type) {
    return R"({"name": ")" + name + R"(", "id": )" + std::to_string(id) +
           R"(, "active": false, "components": [{"type": ")" + type + R"("}]})";
}

// The table of a bucket as a preference file holds it now, read through a connection of its own;
// nothing when the entry is missing or unreadable.
inline std::optional<LMCore::SaveData::JsonObject> StoredTable(const std::filesystem::path& file,
                                                               const std::string& bucketKey) {
    gp::PrefStore store(file);
    if (!store.HasKey(bucketKey)) return std::nullopt;
    std::string error;
    return LMCore::SaveData::BucketRecord::Decode(store.GetString(bucketKey), error);
}

}  // namespace startuptest

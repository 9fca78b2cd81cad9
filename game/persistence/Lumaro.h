#pragma once
// The game's static facade over the core services: typed reads and writes of persistent values by
// key and optional sub-key, and an explicit save. It keeps no state of its own; every call asks
// the save-data source anew, and without a save store reads give the caller's default and writes
// do nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace LMCore::SaveData {
class SaveDataManager;
}

class Lumaro {
public:
    // The one connection to the running services: start-up points it at the save store it owns.
    // Null, or a source that returns null, means no store.
    using SaveDataSource = LMCore::SaveData::SaveDataManager* (*)();
    static void SetSaveDataSource(SaveDataSource source);

    static std::int32_t GetInt(std::string_view bucketKey, std::int32_t defaultValue,
                               std::string_view subKey = {});
    static void SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey = {});
    // Reads the value (default 0), writes it plus `increment` and returns the new value.
    static std::int32_t IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey = {},
                                           std::int32_t increment = 1);
    static std::int64_t GetLong(std::string_view bucketKey, std::int64_t defaultValue,
                                std::string_view subKey = {});
    static void SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey = {});
    static float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey = {});
    static void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
    static bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey = {});
    static void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
    static std::string GetString(std::string_view bucketKey, std::string_view defaultValue,
                                 std::string_view subKey = {});
    static void SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey = {});

    // Writes the changed buckets and flushes the preference store; false when there is no store or
    // the flush failed.
    static bool Save();

private:
    static LMCore::SaveData::SaveDataManager* Store();
    static SaveDataSource s_saveDataSource;
};

#pragma once
// The save store: named buckets of persistent values. Callers address a value by key and optional
// sub-key (appended without a separator) and never see buckets; the bucket that registered the
// bare key holds it. Values live in memory until a save writes the changed buckets into the
// preference store. Main thread only.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/SaveData/BucketBase.h"

namespace LMCore::SaveData {

class SaveDataManager {
public:
    // The project's supplier of its own buckets, registered after the core's.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) = 0;
    };

    SaveDataManager() = default;
    virtual ~SaveDataManager();
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    // Registers every bucket and loads it from the preference store. `del` may be null.
    void Initialise(IDelegate* del);

    virtual void CreateBuckets();
    // A bucket whose bucket key is taken is dropped, unless allowReplaceBucket.
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket = false);
    void CreateBucketDictionary();
    BucketBase* GetBucketForKey(std::string_view key) const;
    BucketBase* GetBucketByStorageKey(std::string_view bucketKey) const;
    const std::vector<std::unique_ptr<BucketBase>>& Buckets() const { return m_buckets; }

    // Reads give the default for a key no bucket registered. When the bucket does not hold the
    // name, every read but GetLong falls back to a top-level preference entry under the bare key.
    // A held value of an unusable type reads as the default, with a warning.
    std::int32_t GetInt(std::string_view key, std::string_view subKey = {},
                        std::int32_t defaultValue = 0) const;
    std::int64_t GetLong(std::string_view key, std::string_view subKey = {},
                         std::int64_t defaultValue = 0) const;
    float GetFloat(std::string_view key, std::string_view subKey = {}, float defaultValue = 0.0f) const;
    bool GetBool(std::string_view key, std::string_view subKey = {}, bool defaultValue = false) const;
    std::string GetString(std::string_view key, std::string_view subKey = {},
                          std::string_view defaultValue = {}) const;

    // A write under a key no bucket registered changes nothing and logs an error.
    void SetInt(std::string_view key, std::string_view subKey, std::int32_t value);
    void SetLong(std::string_view key, std::string_view subKey, std::int64_t value);
    void SetFloat(std::string_view key, std::string_view subKey, float value);
    void SetBool(std::string_view key, std::string_view subKey, bool value);
    void SetString(std::string_view key, std::string_view subKey, std::string_view value);
    void SetValue(std::string_view key, std::string_view subKey, JsonValue value);

    void DeleteKey(std::string_view key, std::string_view subKey = {});
    void DeleteAll();

    void LoadFromDisk();
    void TransferAnyDataBetweenBuckets();
    void RemoveAnyOldKeys();
    // Writes every changed bucket into the preference store, without flushing the store.
    void SaveToDisk();
    // The preference store's flush, which first writes every changed bucket into it (SaveToDisk,
    // from now on part of every flush); false when the flush failed.
    bool Save();

    static std::string StoredName(std::string_view key, std::string_view subKey);

private:
    // The held value under key + sub-key, or null when the key has no bucket or the name is absent.
    const JsonValue* Find(std::string_view key, std::string_view subKey) const;

    IDelegate* m_delegate = nullptr;
    int m_flushPreparer = 0;  // encodes the buckets as part of every flush once Save was called
    BucketBase::KeyBucketDict m_keyBucketDict;
    std::map<std::string, BucketBase*, std::less<>> m_storageKeyBucketDict;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
};

}  // namespace LMCore::SaveData

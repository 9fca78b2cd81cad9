#pragma once
// A bucket owns a fixed set of value keys and is stored as one preference-store entry (named by
// its bucket key) whose text is a small JSON record around the gzip-compressed, Base64-encoded
// JSON table of its values.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/SaveData/BucketRecord.h"
#include "core/SaveData/JsonValue.h"

namespace LMCore::SaveData {

class BucketBase {
public:
    using KeyBucketDict = std::map<std::string, BucketBase*, std::less<>>;

    // Member names of the stored record.
    static constexpr std::string_view KEY_VERSION = BucketRecord::KEY_VERSION;
    static constexpr std::string_view KEY_DATA = BucketRecord::KEY_DATA;
    static constexpr std::string_view KEY_COMPRESSED = BucketRecord::KEY_COMPRESSED;

    virtual ~BucketBase() = default;

    virtual void AddKeys(KeyBucketDict& keyBucketDict);
    virtual void RemoveAnyOldKeys();
    virtual void TransferAnyKeysToAnotherBucket();
    virtual std::string GetBucketKey() const = 0;
    // Runs after every load.
    virtual void ProcessDataFromDisk();

    void SetValue(std::string_view key, JsonValue value);
    // The held value with hasKey set, or the default with hasKey untouched.
    JsonValue GetValue(std::string_view key, const JsonValue& defaultValue, bool& hasKey) const;
    void DeleteKey(std::string_view key);
    // Empties the table and deletes the stored entry; the next save writes an empty table.
    void DeleteAll();

    // Writes the table into the preference store when it changed since the last write. A table
    // larger than BucketRecord::MAX_TABLE_BYTES is not written (one error; it stays dirty). A
    // stored entry that could not be read at load is first kept under DamagedKey().
    void SaveToDisk();
    // Replaces the table with the stored one. A stored text that cannot be read leaves the table
    // empty with one warning and stays in the preference store; when the bucket is written (or
    // deleted) it is kept under a key of its own first, never lost.
    void LoadFromDisk();

    // Where a damaged entry goes: "<bucket key>.damaged-<UTC time>" (with "-2", "-3" ... when
    // that is taken), a text entry of the same preference store.
    std::string DamagedKey() const;
    bool HasDamagedEntry() const { return m_damagedEntry; }

    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }
    const JsonObject& Data() const { return m_data; }

    void SetRecievedServerDataFlag(bool value) { m_recievedRecentServerData = value; }
    bool GetRecievedServerDataFlag() const { return m_recievedRecentServerData; }

    // The stored text of the table: the compressed record, or the plain table when building the
    // record fails.
    std::string EncodeRecord() const;

protected:
    // The gzip step of EncodeRecord; nothing means it failed.
    virtual std::optional<std::string> CompressData(std::string_view bytes) const;
    // Registers one value key of this bucket; a key another bucket already owns stays with it.
    void AddKey(KeyBucketDict& keyBucketDict, std::string_view key);

    JsonObject m_data;
    bool m_needsSaveToDisk = false;
    bool m_recievedRecentServerData = false;

private:
    std::string RecordOf(const std::string& table) const;
    void KeepDamagedEntry();

    bool m_damagedEntry = false;      // the stored entry could not be read and is still there
    bool m_reportedTooLarge = false;  // the error about an oversized table was logged
};

}  // namespace LMCore::SaveData

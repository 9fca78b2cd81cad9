/*
 * Keeps a bucket's values in a JSON table in memory and moves it to and from one preference-store
 * entry. Changes mark the table dirty; SaveToDisk skips a clean table and encodes a dirty one
 * through RecordOf, and LoadFromDisk decodes the entry through BucketRecord. An unreadable entry
 * only sets a flag at load; the next write or DeleteAll copies it aside before replacing or
 * removing it.
 */
#include "core/SaveData/BucketBase.h"

#include <chrono>
#include <ctime>
#include <exception>

#include "core/SaveData/BucketRecord.h"
#include "core/SaveData/GZip.h"
#include "core/SaveData/JsonSerializer.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"

namespace LMCore::SaveData {

namespace {

// Told apart from a real text: GetString hands back the default for an entry of another type.
constexpr std::string_view NOT_A_TEXT = "\x01not a text\x01";

}  // namespace

void BucketBase::AddKeys(KeyBucketDict&) {}
void BucketBase::RemoveAnyOldKeys() {}
void BucketBase::TransferAnyKeysToAnotherBucket() {}
void BucketBase::ProcessDataFromDisk() {}

void BucketBase::AddKey(KeyBucketDict& keyBucketDict, std::string_view key) {
    // emplace never overwrites, which is what keeps the first owner; a bucket that registers its
    // own key twice also ends in this error.
    const auto [it, added] = keyBucketDict.emplace(std::string(key), this);
    if (!added) {
        gp::Log::Error(gp::Str("Save data: key \"", key, "\" of bucket \"", GetBucketKey(),
                               "\" is already owned by bucket \"", it->second->GetBucketKey(), "\""));
    }
}

void BucketBase::SetValue(std::string_view key, JsonValue value) {
    m_data.insert_or_assign(std::string(key), std::move(value));
    // Set even when the new value equals the old one, so such a call still leads to a write.
    m_needsSaveToDisk = true;
}

JsonValue BucketBase::GetValue(std::string_view key, const JsonValue& defaultValue, bool& hasKey) const {
    const auto it = m_data.find(key);
    if (it == m_data.end()) return defaultValue;
    hasKey = true;
    return it->second;
}

void BucketBase::DeleteKey(std::string_view key) {
    const auto it = m_data.find(key);
    // An absent key leaves the dirty flag alone, so no needless write follows.
    if (it == m_data.end()) return;
    m_data.erase(it);
    m_needsSaveToDisk = true;
}

void BucketBase::DeleteAll() {
    m_data.clear();
    // Has to run before the deletion below, because it copies the entry still stored under the
    // bucket key.
    KeepDamagedEntry();
    gp::Prefs::DeleteKey(GetBucketKey());
    m_needsSaveToDisk = true;
}

std::optional<std::string> BucketBase::CompressData(std::string_view bytes) const {
    return GZip::Compress(bytes);
}

std::string BucketBase::EncodeRecord() const {
    return RecordOf(JsonSerializer::JsonEncode(JsonValue(m_data)));
}

std::string BucketBase::RecordOf(const std::string& table) const {
    std::string failure = "zlib reported an error";
    try {
        // CompressData is virtual and may return nothing or throw; both ways lead to the plain
        // form below.
        if (const std::optional<std::string> gz = CompressData(table))
            return BucketRecord::FromCompressedTable(*gz);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The reader accepts the table itself as the stored text.
    gp::Log::Warning(gp::Str("Save data: compressing bucket \"", GetBucketKey(), "\" failed (", failure,
                             "); it is stored as plain JSON"));
    return table;
}

void BucketBase::SaveToDisk() {
    if (!m_needsSaveToDisk) return;
    const std::string table = JsonSerializer::JsonEncode(JsonValue(m_data));
    if (table.size() > BucketRecord::MAX_TABLE_BYTES) {
        // Written, it would read back as damaged: the stored entry stays as it was.
        if (!m_reportedTooLarge) {
            gp::Log::Error(gp::Str("Save data: bucket \"", GetBucketKey(), "\" holds ", table.size(),
                                   " bytes, more than the ", BucketRecord::MAX_TABLE_BYTES,
                                   " a bucket may have; it is not saved"));
        }
        m_reportedTooLarge = true;
        // The dirty flag stays set, so a later save tries again and succeeds once the table has
        // shrunk.
        return;
    }
    m_reportedTooLarge = false;
    // Must come before SetString, which overwrites the entry to be preserved.
    KeepDamagedEntry();
    gp::Prefs::SetString(GetBucketKey(), RecordOf(table));
    m_needsSaveToDisk = false;
}

std::string BucketBase::DamagedKey() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = GetBucketKey() + ".damaged-" + stamp;
    std::string key = base;
    // Covers several copies within the same second: the plain name is tried first, then "-2", "-3"
    // and so on until a key is free.
    for (int n = 2; gp::Prefs::HasKey(key); ++n) key = base + "-" + std::to_string(n);
    return key;
}

void BucketBase::KeepDamagedEntry() {
    if (!m_damagedEntry) return;
    // Cleared before the existence check, so one damaged entry is copied at most once.
    m_damagedEntry = false;
    const std::string bucketKey = GetBucketKey();
    if (!gp::Prefs::HasKey(bucketKey)) return;
    const std::string kept = DamagedKey();
    // Copies the stored entry itself rather than its text, since a damaged entry may be of a type
    // GetString cannot return.
    gp::Prefs::Store().CopyKey(bucketKey, kept);
    gp::Log::Info(
        gp::Str("Save data: the unreadable entry of bucket \"", bucketKey, "\" is kept as \"", kept, "\""));
}

void BucketBase::LoadFromDisk() {
    m_damagedEntry = false;
    const std::string bucketKey = GetBucketKey();
    const std::string text = gp::Prefs::GetString(bucketKey, NOT_A_TEXT);
    std::string error;
    if (text == NOT_A_TEXT) {
        // The marker comes back for a missing entry as well as for one of another type. A missing
        // entry is normal for a new bucket and leaves the error empty; an existing one counts as
        // damaged.
        if (gp::Prefs::HasKey(bucketKey)) error = "the entry is not a text";
    } else if (!text.empty()) {
        if (std::optional<JsonObject> table = BucketRecord::Decode(text, error)) m_data = std::move(*table);
    }
    if (!error.empty()) {
        m_damagedEntry = true;
        gp::Log::Warning(gp::Str("Save data: bucket \"", bucketKey, "\" could not be read (", error,
                                 "); it starts empty, and its stored entry is kept as \"", bucketKey,
                                 ".damaged-<UTC time>\" when the bucket is saved"));
    }
    // Also reached when nothing was stored or decoding failed, so an override must cope with
    // absent values.
    ProcessDataFromDisk();
}

}  // namespace LMCore::SaveData

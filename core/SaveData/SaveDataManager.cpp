/*
 * Routes reads and writes of persistent values to the bucket that registered the bare key, then
 * addresses the value inside it by key plus sub-key. m_buckets owns the buckets, while the two
 * dictionaries hold plain pointers into it and must change along with it. Initialise has to run
 * first, since without registered keys reads give defaults and writes are dropped. Writes go to
 * the buckets, and Save has the preference flush collect them.
 */
#include "core/SaveData/SaveDataManager.h"

#include <algorithm>
#include <limits>

#include "core/SaveData/BucketAudio.h"
#include "core/SaveData/BucketDevice.h"
#include "core/SaveData/BucketHaptic.h"
#include "core/SaveData/BucketUseStats.h"
#include "core/SaveData/NumberText.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"

namespace LMCore::SaveData {

namespace {

void WarnType(std::string_view name, const char* wanted) {
    gp::Log::Warning(gp::Str("Save data: \"", name, "\" does not hold ", wanted, "; the default is used"));
}

}  // namespace

// Key "level" with sub-key "3" gives "level3"; an empty sub-key leaves the bare key.
std::string SaveDataManager::StoredName(std::string_view key, std::string_view subKey) {
    std::string name(key);
    name += subKey;
    return name;
}

// The order matters: the dictionary is built from the buckets that exist by then, and loading
// comes last. A repeated call destroys the earlier buckets, so pointers obtained from the getters
// before it must not be kept. The delegate is not owned.
void SaveDataManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_buckets.clear();
    m_keyBucketDict.clear();
    m_storageKeyBucketDict.clear();
    CreateBuckets();
    CreateBucketDictionary();
    LoadFromDisk();
}

void SaveDataManager::CreateBuckets() {
    AddBucket(std::make_unique<BucketDevice>(), false);
    AddBucket(std::make_unique<BucketUseStats>(), false);
    AddBucket(std::make_unique<BucketAudio>(), false);
    AddBucket(std::make_unique<BucketHaptic>(), false);
    if (m_delegate) {
        std::vector<std::unique_ptr<BucketBase>> bucketsToAdd;
        m_delegate->CreateProjectBuckets(bucketsToAdd);
        // Project buckets come after the core ones and may not replace them, so a project bucket
        // that reuses a core bucket key is ignored with a warning.
        for (auto& bucket : bucketsToAdd) AddBucket(std::move(bucket), false);
    }
}

void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket) {
    if (!bucket) return;
    std::string bucketKey = bucket->GetBucketKey();
    const auto existing = m_storageKeyBucketDict.find(bucketKey);
    if (existing == m_storageKeyBucketDict.end()) {
        // The plain pointer has to be taken before the bucket is moved into m_buckets on the next
        // line.
        m_storageKeyBucketDict.emplace(std::move(bucketKey), bucket.get());
        m_buckets.push_back(std::move(bucket));
        return;
    }
    if (!allowReplaceBucket) {
        gp::Log::Warning(gp::Str("Save data: a second bucket \"", bucketKey, "\" is ignored"));
        return;
    }
    BucketBase* old = existing->second;
    // Keys registered by the old bucket would point at a deleted object.
    std::erase_if(m_keyBucketDict, [old](const auto& entry) { return entry.second == old; });
    // This destroys the old bucket; from here on its pointer is dead.
    std::erase_if(m_buckets, [old](const auto& b) { return b.get() == old; });
    // The iterator is still good because its map was not touched. The new bucket's own keys are
    // not registered here: they resolve only after CreateBucketDictionary has run.
    existing->second = bucket.get();
    m_buckets.push_back(std::move(bucket));
}

void SaveDataManager::CreateBucketDictionary() {
    for (auto& bucket : m_buckets) bucket->AddKeys(m_keyBucketDict);
}

BucketBase* SaveDataManager::GetBucketForKey(std::string_view key) const {
    const auto it = m_keyBucketDict.find(key);
    return it == m_keyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::GetBucketByStorageKey(std::string_view bucketKey) const {
    const auto it = m_storageKeyBucketDict.find(bucketKey);
    return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

// Looks up the bucket by the bare key but the value by the combined name. Null covers both a
// missing bucket and a missing name, so callers that treat these differently check the bucket
// themselves.
const JsonValue* SaveDataManager::Find(std::string_view key, std::string_view subKey) const {
    const BucketBase* bucket = GetBucketForKey(key);
    if (!bucket) return nullptr;
    const JsonObject& data = bucket->Data();
    const auto it = data.find(StoredName(key, subKey));
    return it == data.end() ? nullptr : &it->second;
}

std::int32_t SaveDataManager::GetInt(std::string_view key, std::string_view subKey,
                                     std::int32_t defaultValue) const {
    // Without this check an unregistered key would reach the preference fallback below, because
    // Find also gives null for it.
    if (!GetBucketForKey(key)) return defaultValue;
    if (const JsonValue* held = Find(key, subKey)) {
        // Nothing is converted: a held float, 64-bit integer or text counts as the wrong type.
        if (const std::int32_t* v = held->As<std::int32_t>()) return *v;
        WarnType(StoredName(key, subKey), "a 32-bit integer");
        return defaultValue;
    }
    // The fallback asks for the bare key even when a sub-key was given.
    if (gp::Prefs::HasKey(key)) return gp::Prefs::GetInt(key, defaultValue);
    return defaultValue;
}

// No separate bucket check is needed, as there is no preference fallback and both null cases of
// Find end in the default. Only the text form that SetLong writes is read; a text that does not
// parse gives 0, not the default.
std::int64_t SaveDataManager::GetLong(std::string_view key, std::string_view subKey,
                                      std::int64_t defaultValue) const {
    const JsonValue* held = Find(key, subKey);
    if (!held) return defaultValue;
    const std::string* text = held->As<std::string>();
    if (!text) return defaultValue;
    std::int64_t value = 0;
    return NumberText::ParseLong(*text, value) ? value : 0;
}

float SaveDataManager::GetFloat(std::string_view key, std::string_view subKey, float defaultValue) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const JsonValue* held = Find(key, subKey)) {
        if (const float* v = held->As<float>()) return *v;
        // Integers are normal here: a float of 2.0 is saved as 2 and loaded as a 32-bit int, and
        // 3000000000.0 comes back as a 64-bit int.
        if (const std::int32_t* v = held->As<std::int32_t>()) return static_cast<float>(*v);
        if (const std::int64_t* v = held->As<std::int64_t>()) return static_cast<float>(*v);
        float parsed = 0.0f;
        // The JSON writer stores NaN and the infinities as texts, which are turned back into
        // floats here.
        if (const std::string* v = held->As<std::string>(); v && NumberText::ParseFloat(*v, parsed))
            return parsed;
        WarnType(StoredName(key, subKey), "a number");
        return defaultValue;
    }
    if (gp::Prefs::HasKey(key)) return gp::Prefs::GetFloat(key, defaultValue);
    return defaultValue;
}

// Booleans are held as the integers 1 and 0. Only 1 reads as true, so a held 2 is false whatever
// the default.
bool SaveDataManager::GetBool(std::string_view key, std::string_view subKey, bool defaultValue) const {
    return GetInt(key, subKey, defaultValue ? 1 : 0) == 1;
}

std::string SaveDataManager::GetString(std::string_view key, std::string_view subKey,
                                       std::string_view defaultValue) const {
    if (!GetBucketForKey(key)) return std::string(defaultValue);
    if (const JsonValue* held = Find(key, subKey)) {
        if (const std::string* v = held->As<std::string>()) return *v;
        WarnType(StoredName(key, subKey), "a text");
        return std::string(defaultValue);
    }
    if (gp::Prefs::HasKey(key)) return gp::Prefs::GetString(key, defaultValue);
    return std::string(defaultValue);
}

void SaveDataManager::SetInt(std::string_view key, std::string_view subKey, std::int32_t value) {
    SetValue(key, subKey, JsonValue(value));
}

// Stored as decimal text because the JSON writer keeps only 15 significant digits of a number, too
// few for large 64-bit values.
void SaveDataManager::SetLong(std::string_view key, std::string_view subKey, std::int64_t value) {
    SetValue(key, subKey, JsonValue(std::to_string(value)));
}

void SaveDataManager::SetFloat(std::string_view key, std::string_view subKey, float value) {
    SetValue(key, subKey, JsonValue(value));
}

void SaveDataManager::SetBool(std::string_view key, std::string_view subKey, bool value) {
    // The conditional yields an int on purpose: a plain bool would be held as another type, which
    // GetInt refuses.
    SetValue(key, subKey, JsonValue(value ? 1 : 0));
}

void SaveDataManager::SetString(std::string_view key, std::string_view subKey, std::string_view value) {
    SetValue(key, subKey, JsonValue(std::string(value)));
}

void SaveDataManager::SetValue(std::string_view key, std::string_view subKey, JsonValue value) {
    BucketBase* bucket = GetBucketForKey(key);
    if (!bucket) {
        gp::Log::Error(gp::Str("Save data: no bucket owns the key \"", key, "\"; the write is dropped"));
        return;
    }
    bucket->SetValue(StoredName(key, subKey), std::move(value));
}

void SaveDataManager::DeleteKey(std::string_view key, std::string_view subKey) {
    BucketBase* bucket = GetBucketForKey(key);
    if (!bucket) {
        gp::Log::Error(gp::Str("Save data: no bucket owns the key \"", key, "\"; nothing is deleted"));
        return;
    }
    bucket->DeleteKey(StoredName(key, subKey));
}

void SaveDataManager::DeleteAll() {
    for (auto& bucket : m_buckets) bucket->DeleteAll();
}

// Each step runs over all buckets before the next begins. Transfers thus see every bucket loaded,
// and old keys are removed only after the transfers had their turn.
void SaveDataManager::LoadFromDisk() {
    for (auto& bucket : m_buckets) bucket->LoadFromDisk();
    TransferAnyDataBetweenBuckets();
    RemoveAnyOldKeys();
}

void SaveDataManager::TransferAnyDataBetweenBuckets() {
    for (auto& bucket : m_buckets) bucket->TransferAnyKeysToAnotherBucket();
}

void SaveDataManager::RemoveAnyOldKeys() {
    for (auto& bucket : m_buckets) bucket->RemoveAnyOldKeys();
}

void SaveDataManager::SaveToDisk() {
    for (auto& bucket : m_buckets) bucket->SaveToDisk();
}

// The registered callback captures this, so a flush after destruction would call into a dead
// object. Zero means that Save was never called.
SaveDataManager::~SaveDataManager() {
    if (m_flushPreparer) gp::Prefs::RemoveFlushPreparer(m_flushPreparer);
}

bool SaveDataManager::Save() {
    // The buckets are encoded by the flush itself: many saves in one frame (a burst of pause
    // notices) cost one encoding per commit, and a commit put off to the frame's end still
    // carries the latest values.
    if (!m_flushPreparer) m_flushPreparer = gp::Prefs::AddFlushPreparer([this] { SaveToDisk(); });
    return gp::Prefs::Flush();
}

}  // namespace LMCore::SaveData

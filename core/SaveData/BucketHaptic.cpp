/*
 * Registers this bucket as the owner of its listed key and names the preference-store entry that
 * holds it.
 */
#include "core/SaveData/BucketHaptic.h"

namespace LMCore::SaveData {

void BucketHaptic::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    for (std::string_view key : VALUE_KEYS) AddKey(keyBucketDict, key);
}

std::string BucketHaptic::GetBucketKey() const { return std::string(BUCKET_KEY); }

}  // namespace LMCore::SaveData

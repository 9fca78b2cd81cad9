/*
 * Registers this bucket as the owner of its listed keys and names the preference-store entry that
 * holds them.
 */
#include "core/SaveData/BucketUseStats.h"

namespace LMCore::SaveData {

void BucketUseStats::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    for (std::string_view key : VALUE_KEYS) AddKey(keyBucketDict, key);
}

std::string BucketUseStats::GetBucketKey() const { return std::string(BUCKET_KEY); }

}  // namespace LMCore::SaveData

/*
 * Registers this bucket as the owner of its listed key and names the preference-store entry that
 * holds it.
 */
#include "core/SaveData/BucketDevice.h"

namespace LMCore::SaveData {

void BucketDevice::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    for (std::string_view key : VALUE_KEYS) AddKey(keyBucketDict, key);
}

std::string BucketDevice::GetBucketKey() const { return std::string(BUCKET_KEY); }

}  // namespace LMCore::SaveData

/*
 * Registers the keys in VALUE_KEYS after the base class's own step.
 */
#include "game/persistence/BucketGameplay.h"

void BucketGameplay::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    for (std::string_view key : VALUE_KEYS) AddKey(keyBucketDict, key);
}

std::string BucketGameplay::GetBucketKey() const { return std::string(BUCKET_KEY); }

/*
 * Registers whatever VALUE_KEYS lists, after the base class's own step.
 */
#include "game/persistence/BucketGameplaySubmodule.h"

void BucketGameplaySubmodule::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    for (std::string_view key : VALUE_KEYS) AddKey(keyBucketDict, key);
}

std::string BucketGameplaySubmodule::GetBucketKey() const { return std::string(BUCKET_KEY); }

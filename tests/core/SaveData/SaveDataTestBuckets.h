#pragma once
// Small buckets and a delegate for the store's tests, apart from the game's own.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/SaveData/SaveDataManager.h"

namespace savetest {

class TestBucket : public LMCore::SaveData::BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "TEST_BUCKET";
    static constexpr std::array<std::string_view, 2> VALUE_KEYS = {"test_a", "test_b"};

    void AddKeys(KeyBucketDict& keyBucketDict) override {
        BucketBase::AddKeys(keyBucketDict);
        for (std::string_view key : VALUE_KEYS) AddKey(keyBucketDict, key);
    }
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

// A bucket whose compression always fails, so it is stored in the plain form.
class PlainBucket : public TestBucket {
protected:
    std::optional<std::string> CompressData(std::string_view) const override { return std::nullopt; }
};

// Another bucket class under a bucket key that is already taken.
class SameKeyBucket : public TestBucket {
public:
    static constexpr std::string_view VALUE_KEY = "same_key_only";
    void AddKeys(KeyBucketDict& keyBucketDict) override { AddKey(keyBucketDict, VALUE_KEY); }
};

template <class... Buckets>
class TestDelegate : public LMCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(
        std::vector<std::unique_ptr<LMCore::SaveData::BucketBase>>& bucketsToAdd) override {
        (bucketsToAdd.push_back(std::make_unique<Buckets>()), ...);
    }
};

}  // namespace savetest

#pragma once
// The game's own bucket; its one key is registered and never used.
#include <array>
#include <string_view>

#include "core/SaveData/BucketBase.h"

class BucketGameplay : public LMCore::SaveData::BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_GAMEPLAY";
    static constexpr std::array<std::string_view, 1> VALUE_KEYS = {
        "sample_ley",
    };

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override;
};

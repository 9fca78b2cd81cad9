#pragma once
// Device facts of the core; nothing reads or writes them yet.
#include <array>
#include <string_view>

#include "core/SaveData/BucketBase.h"

namespace LMCore::SaveData {

class BucketDevice : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_DEVICE";
    static constexpr std::array<std::string_view, 1> VALUE_KEYS = {
        "vendor_id",
    };

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override;
};

}  // namespace LMCore::SaveData

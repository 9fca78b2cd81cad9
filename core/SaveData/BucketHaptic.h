/*
 * Declares a bucket with a single switch, stored in an entry of its own; the value lives in the
 * base class's table.
 */
#pragma once
// The haptics switch.
#include <array>
#include <string_view>

#include "core/SaveData/BucketBase.h"

namespace LMCore::SaveData {

class BucketHaptic : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_HAPTIC_MANAGER";
    static constexpr std::array<std::string_view, 1> VALUE_KEYS = {
        "haptic_enabled",
    };

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override;
};

}  // namespace LMCore::SaveData

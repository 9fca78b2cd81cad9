/*
 * Declares a bucket whose two switches are stored together in one entry; their values live in the
 * base class's table under the listed keys.
 */
#pragma once
// The music and sound-effect switches.
#include <array>
#include <string_view>

#include "core/SaveData/BucketBase.h"

namespace LMCore::SaveData {

class BucketAudio : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "Audio";
    static constexpr std::array<std::string_view, 2> VALUE_KEYS = {
        "MUSIC_ENABLED",
        "SFX_ENABLED",
    };

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override;
};

}  // namespace LMCore::SaveData

/*
 * Declares the bucket that keeps the usage figures together in one stored entry, with their values
 * in the base class's table.
 */
#pragma once
// Usage statistics: install time, boot and session counts, session time, versions.
#include <array>
#include <string_view>

#include "core/SaveData/BucketBase.h"

namespace LMCore::SaveData {

class BucketUseStats : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_USE_STATS";
    // The size must match the list: a larger number would add empty names, which AddKeys would
    // register as a key. The names are also the member names in the saved table, so renaming one
    // loses its stored value.
    static constexpr std::array<std::string_view, 11> VALUE_KEYS = {
        "stats_session_count",
        "stats_boot_count",
        "stats_install_time",
        "stats_session_count_this_version",
        "stats_boot_count_this_version",
        "stats_session_finished_time_stamp",
        "accumulative_session_time",
        "total_number_of_plays",
        "interstitials_watched",
        "current_install_version",
        "original_install_version",
    };

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override;
};

}  // namespace LMCore::SaveData

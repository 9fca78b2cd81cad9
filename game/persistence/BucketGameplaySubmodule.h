/*
 * Describes a save bucket by two constants, its name and its key list, which the two overrides
 * hand out.
 */
#pragma once
// The gameplay template's progress: bank, level index, upgrades, time away.
#include <array>
#include <string_view>

#include "core/SaveData/BucketBase.h"

class BucketGameplaySubmodule : public LMCore::SaveData::BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_GAMEPLAYSUBMODULE";
    // The size must match the list: too many keys do not compile, and too few leave empty keys
    // that AddKeys would register as well.
    static constexpr std::array<std::string_view, 6> VALUE_KEYS = {
        "simple_bank_money",     "progress_manager_level", "upgrade_manager_upgrade",
        "while_away_time_stamp", "upgrade_purchased",      "upgrade_unafford_cost",
    };

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override;
};

/*
 * Computes an upgrade's price and benefit from its authored curves and turns them into display
 * text. No level is stored here: the caller passes one in, and each result follows from that level
 * and the curve alone. GetCost and GetValue try the rules in the same order, but a price ends as a
 * 64-bit integer while a benefit stays a float. The formatted versions call these two and put the
 * result into the authored text.
 */
#include "gameplay_template/Upgrades/UpgradeData.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "gameplay_template/Helpers/DataAsset.h"
#include "gameplay_template/Helpers/MathHelper.h"
#include "gameplay_template/Helpers/NumberFormat.h"

GP_REFLECT(LMGameplay::UpgradeCost) {
    using LMGameplay::UpgradeCost;
    t.Field("exponential", &UpgradeCost::exponential);
    t.Field("quadratic", &UpgradeCost::quadratic);
    t.Field("initialValue", &UpgradeCost::initialValue);
    t.Field("increaseValue", &UpgradeCost::increaseValue);
    t.Field("manualEntry", &UpgradeCost::manualEntry);
}

GP_REFLECT(LMGameplay::UpgradeValue) {
    using LMGameplay::UpgradeValue;
    t.Field("exponential", &UpgradeValue::exponential);
    t.Field("quadratic", &UpgradeValue::quadratic);
    t.Field("initialValue", &UpgradeValue::initialValue);
    t.Field("increaseValue", &UpgradeValue::increaseValue);
    t.Field("manualEntry", &UpgradeValue::manualEntry);
}

GP_REFLECT(LMGameplay::UpgradeLevelCap) {
    using LMGameplay::UpgradeLevelCap;
    t.Field("isCapped", &UpgradeLevelCap::isCapped);
    t.Field("maxLevel", &UpgradeLevelCap::maxLevel);
}

GP_REFLECT(LMGameplay::UpgradeData) {
    using LMGameplay::UpgradeData;
    t.Field("m_costFormat", &UpgradeData::m_costFormat);
    t.Field("m_benefitFormat", &UpgradeData::m_benefitFormat);
    t.Field("m_name", &UpgradeData::m_name);
    t.Field("m_cost", &UpgradeData::m_cost);
    t.Field("m_value", &UpgradeData::m_value);
    t.Field("m_levelCap", &UpgradeData::m_levelCap);
}

namespace {
// The constant exists for its initialiser, which registers the loader for "upgrade" assets during
// static initialisation.
const bool s_upgradeDataLoader = LMGameplay::DataAsset::RegisterLoader<LMGameplay::UpgradeData>("upgrade");
}

namespace LMGameplay {

namespace {

// Entry min(level, n - 1) of a non-empty table.
float ManualEntry(const std::vector<float>& table, std::int32_t level) {
    // Signed, so a negative level reaches At as it is instead of becoming a huge index. With three
    // entries `last` is 2, and level 5 reads entry 2. Callers rule out an empty table first.
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(table.size()) - 1;
    return gp::At(table, std::min<std::ptrdiff_t>(level, last));
}

// L x L in single precision, truncated, as the curves count it.
std::int64_t SquareLevel(std::int32_t level) {
    // A float holds whole numbers exactly up to 2^24, so squares are exact up to level 4096; level
    // 4097 gives 16785408 instead of 16785409.
    const float l = static_cast<float>(level);
    return MathHelper::TruncateToInt64(l * l);
}

// The whole part of a linear curve's increase.
std::int64_t LinearStep(float increase, std::int32_t level) {
    // The increase is cut before it is multiplied: 2.9 at level 10 gives 20, not 29. Widening
    // first keeps the product from overflowing.
    return static_cast<std::int64_t>(MathHelper::TruncateToInt32(increase)) * level;
}

}  // namespace

std::int64_t UpgradeData::GetCost(std::int32_t level) const {
    const UpgradeCost& c = m_cost;
    if (!c.manualEntry.empty()) return MathHelper::TruncateToInt64(ManualEntry(c.manualEntry, level));
    // The fraction is dropped after the multiplication: 100 with an increase of 1.5 costs 337 at
    // level 3, from 337.5.
    if (c.exponential) {
        const float power = std::pow(c.increaseValue, static_cast<float>(level));
        return MathHelper::TruncateToInt64(power * static_cast<float>(c.initialValue));
    }
    // Here the increase keeps its fraction and only the sum is truncated: 100 with an increase of
    // 2.5 costs 122 at level 3, from 122.5.
    if (c.quadratic) {
        const float s = static_cast<float>(SquareLevel(level));
        return MathHelper::TruncateToInt64(c.increaseValue * s + static_cast<float>(c.initialValue));
    }
    // The linear rule adds in integers, so large prices keep every digit, and a sum past the
    // 64-bit range stops at its limit.
    return MathHelper::SaturatingAdd(c.initialValue, LinearStep(c.increaseValue, level));
}

// Results keep their fraction: quadratic 10 with an increase of 0.5 gives 14.5 at level 3. The
// linear rule still uses the whole part of the increase, so there 0.5 adds nothing at any level.
float UpgradeData::GetValue(std::int32_t level) const {
    const UpgradeValue& v = m_value;
    if (!v.manualEntry.empty()) return ManualEntry(v.manualEntry, level);
    if (v.exponential) return v.initialValue * std::pow(v.increaseValue, static_cast<float>(level));
    if (v.quadratic) return v.initialValue + v.increaseValue * static_cast<float>(SquareLevel(level));
    return v.initialValue + static_cast<float>(LinearStep(v.increaseValue, level));
}

std::string UpgradeData::GetCostFormatted(std::int32_t level, const std::string& formatOption) const {
    // Formatting has two stages: 1234 becomes "1,234" through "#,##0", then "$1,234" through
    // "${0}".
    return NumberFormat::Composite(m_costFormat, NumberFormat::Format(GetCost(level), formatOption));
}

std::string UpgradeData::GetValueFormatted(std::int32_t level) const {
    return NumberFormat::Composite(m_benefitFormat, NumberFormat::General(GetValue(level)));
}

}  // namespace LMGameplay

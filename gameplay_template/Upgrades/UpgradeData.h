#pragma once
// One upgrade as authored: its display name and texts, a price curve, a benefit curve and an
// optional level cap. An asset file "assets/<Path>.asset.json":
//
//   { "m_name": "Income", "m_costFormat": "${0}", "m_benefitFormat": "{0}/min",
//     "m_cost":  { "exponential": true, "initialValue": 100, "increaseValue": 1.5 },
//     "m_value": { "initialValue": 10, "increaseValue": 5 },
//     "m_levelCap": { "isCapped": true, "maxLevel": 10 } }
//
// Levels are 0-based; the price at level L is what the next purchase costs. A curve takes the
// first rule that applies: a non-empty manual table (levels past it repeat its last entry), then
// exponential (initial x increase^L), quadratic (initial + increase x L^2) and linear (initial +
// whole increase x L). Prices are truncated toward zero and held inside the 64-bit range.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gp {
template <class T>
struct Reflector;
}

namespace LMGameplay {

struct UpgradeCost {
    bool exponential = false;
    bool quadratic = false;
    std::int64_t initialValue = 0;
    float increaseValue = 0;
    std::vector<float> manualEntry;
};

struct UpgradeValue {
    bool exponential = false;
    bool quadratic = false;
    float initialValue = 0;
    float increaseValue = 0;
    std::vector<float> manualEntry;
};

struct UpgradeLevelCap {
    bool isCapped = false;
    std::int32_t maxLevel = 0;
};

class UpgradeData {
public:
    void SetUpgradeCostObject(UpgradeCost cost) { m_cost = std::move(cost); }
    void SetUpgradeValueObject(UpgradeValue value) { m_value = std::move(value); }
    void SetUpgradeLevelCapObject(UpgradeLevelCap cap) { m_levelCap = cap; }
    void SetCostFormatString(std::string format) { m_costFormat = std::move(format); }
    void SetBenefitFormatString(std::string format) { m_benefitFormat = std::move(format); }
    void SetName(std::string name) { m_name = std::move(name); }

    const std::string& GetName() const { return m_name; }
    // A negative level reaching a manual table throws gp::IndexError.
    std::int64_t GetCost(std::int32_t level) const;
    float GetValue(std::int32_t level) const;
    bool IsAtLevelCap(std::int32_t level) const {
        return m_levelCap.isCapped && level >= m_levelCap.maxLevel;
    }
    // The price in the numeric format `formatOption` ("#,##0") put into m_costFormat.
    std::string GetCostFormatted(std::int32_t level, const std::string& formatOption) const;
    // The benefit in its general form put into m_benefitFormat.
    std::string GetValueFormatted(std::int32_t level) const;

private:
    template <class T>
    friend struct gp::Reflector;

    std::string m_costFormat = "${0}";
    std::string m_benefitFormat = "{0}s";
    std::string m_name = "override me";
    UpgradeCost m_cost;
    UpgradeValue m_value;
    UpgradeLevelCap m_levelCap;
};

}  // namespace LMGameplay

#pragma once
// The registry of upgrades: each registered name has an authored UpgradeData (curves, cap, texts)
// and a persistent level, saved with the game's buckets under "upgrade_manager_upgrade<name>".
// Every operation on a name never registered throws KeyNotFoundError; registering a name twice
// throws DuplicateKeyError before anything changes. Upgrade neither tests the cap nor takes
// money: that is the caller's business (UpgradeButton does both).
//
// Offline earnings: one upgrade may be registered as the rate, in money per minute, paid for the
// time the application spent in the background or closed. Once Configure has run, a pause and a
// quit store the time ("while_away_time_stamp", whole seconds since the epoch, 32 bits) and save
// at once; Configure and every resume compare it with the clock. More than 60 s away opens the pop-up
// "Prefabs/Popups/OfflineEarningsPopUp", paying at most 7200 s (120 whole minutes). A clock that
// reads earlier than the stamp (the device's time was set back) pays nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/MulticastEvent.h"
#include "gameplay_template/Upgrades/UpgradeData.h"

namespace LMGameplay {

class UpgradeManager : public LMCore::Utils::MonoSingleton<UpgradeManager> {
public:
    using StringDelegate = gp::MulticastEvent<const std::string&>;

    static constexpr std::int32_t MIN_TIME_AWAY = 60;    // seconds
    static constexpr std::int32_t MAX_TIME_AWAY = 7200;  // seconds
    static constexpr const char* LEVEL_KEY = "upgrade_manager_upgrade";
    static constexpr const char* TIME_STAMP_KEY = "while_away_time_stamp";

    // The upgrade's name, after every Upgrade.
    static inline StringDelegate UpgradeUpgraded;

    // The level is the stored one, or defaultLevel on first use. Null data throws
    // gp::MissingReferenceError.
    void Register(const std::string& name, std::shared_ptr<UpgradeData> upgradeData,
                  std::int32_t defaultLevel);
    // The same, and this upgrade's benefit becomes the offline earning rate.
    void RegisterOfflineEarnings(const std::string& name, std::shared_ptr<UpgradeData> upgradeData,
                                 std::int32_t defaultLevel);
    // After the registrations: switches the offline earnings on and checks them once.
    void Configure(bool useLocalisedStrings);

    bool Localised() const { return m_useLocalisedStrings; }
    std::int32_t GetLevel(const std::string& name) const;
    // level < 0 means the current level.
    std::int64_t GetCost(const std::string& name, std::int32_t level = -1) const;
    float GetValue(const std::string& name, std::int32_t level = -1) const;
    std::string GetCostFormatted(const std::string& name, std::int32_t level = -1) const;
    std::string GetValueFormatted(const std::string& name, std::int32_t level = -1) const;
    const std::string& GetName(const std::string& name) const;
    bool IsAtLevelCap(const std::string& name) const;
    void Upgrade(const std::string& name);

    bool IsRegistered(const std::string& name) const { return m_upgradeIndex.count(name) > 0; }

    // Seconds away from the stamp to `now`, both cut to 32 bits; the difference is taken modulo
    // 2^32, so it stays right when the 32-bit count passes 2^31 (in 2038). Negative: the clock
    // went back.
    static std::int32_t SecondsAway(std::int32_t now, std::int32_t stamp);
    // Whole seconds since the epoch, cut to 32 bits, from the core's clock.
    static std::int32_t Now();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void Init() override {}

private:
    GP_REFLECT_ACCESS(UpgradeManager);

    std::int32_t IndexOf(const std::string& name) const;
    std::int32_t LevelOrCurrent(std::int32_t index, std::int32_t level) const;
    void CheckOfflineEarnings();
    void StampTimeAway();

    std::map<std::string, std::int32_t> m_upgradeIndex;
    std::vector<std::int32_t> m_upgradeLevel;
    std::vector<std::shared_ptr<UpgradeData>> m_upgradeData;
    bool m_useLocalisedStrings = false;
    std::int32_t m_nUpgrades = 0;
    std::string m_offlineEarningsKey;
    bool m_initialised = false;
    float m_minTimeAway = 0;
    float m_maxTimeAway = 0;
    bool m_hasOfflineEarnings = false;
};

}  // namespace LMGameplay

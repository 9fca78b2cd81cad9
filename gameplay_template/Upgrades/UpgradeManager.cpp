/*
 * Keeps the registered upgrades with their levels, answers questions about them by name, and
 * offers a payment for time spent away. A name maps to an index shared by the level and data
 * vectors, and the queries and Upgrade find it through IndexOf. Registrations belong before
 * Configure, which makes the first offline check and needs the rate by then. After that, pausing
 * and quitting store a time stamp, and resuming compares it with the clock. The pop-up receives
 * only seconds and a rate, and handles the money itself.
 */
#include "gameplay_template/Upgrades/UpgradeManager.h"

#include "core/UI/PopUpBase.h"
#include "core/Utils/TimeUtils.h"
#include "engine/reflect/Reflect.h"
#include "game/persistence/Lumaro.h"
#include "gameplay_template/Helpers/TemplateErrors.h"
#include "gameplay_template/Upgrades/OfflineEarningsPopUp.h"

GP_REFLECT(LMGameplay::UpgradeManager) {
    using LMGameplay::UpgradeManager;
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_useLocalisedStrings", &UpgradeManager::m_useLocalisedStrings);
    t.Field("m_nUpgrades", &UpgradeManager::m_nUpgrades);
    t.Field("m_offlineEarningsKey", &UpgradeManager::m_offlineEarningsKey);
    t.Field("m_initialised", &UpgradeManager::m_initialised);
    t.Field("m_minTimeAway", &UpgradeManager::m_minTimeAway);
    t.Field("m_maxTimeAway", &UpgradeManager::m_maxTimeAway);
    t.Field("m_hasOfflineEarnings", &UpgradeManager::m_hasOfflineEarnings);
}

namespace LMGameplay {

void UpgradeManager::Register(const std::string& name, std::shared_ptr<UpgradeData> upgradeData,
                              std::int32_t defaultLevel) {
    // Both tests precede any change. Without the first, emplace would keep the old index while the
    // vectors still grew, leaving an entry that no name reaches.
    if (IsRegistered(name)) throw DuplicateKeyError("the upgrade \"" + name + "\" is registered already");
    if (!upgradeData) throw gp::MissingReferenceError("the upgrade \"" + name + "\" has no data");
    // The count before the increment is the position both push_backs fill: 0 for the first
    // upgrade, 1 for the second. The map, both vectors and m_nUpgrades must grow together.
    m_upgradeIndex.emplace(name, m_nUpgrades);
    m_upgradeLevel.push_back(Lumaro::GetInt(LEVEL_KEY, defaultLevel, name));
    m_upgradeData.push_back(std::move(upgradeData));
    m_nUpgrades += 1;
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name,
                                             std::shared_ptr<UpgradeData> upgradeData,
                                             std::int32_t defaultLevel) {
    // Checked first, so a refused registration leaves the offline earnings as they were.
    if (IsRegistered(name)) throw DuplicateKeyError("the upgrade \"" + name + "\" is registered already");
    if (!upgradeData) throw gp::MissingReferenceError("the upgrade \"" + name + "\" has no data");
    // A second call moves the offline rate to the new upgrade; the earlier one stays registered as
    // an ordinary upgrade.
    m_offlineEarningsKey = name;
    m_minTimeAway = static_cast<float>(MIN_TIME_AWAY);
    m_maxTimeAway = static_cast<float>(MAX_TIME_AWAY);
    m_hasOfflineEarnings = true;
    // The data is moved only here, after the null test above has used it. Register repeats both
    // tests, and they pass again.
    Register(name, std::move(upgradeData), defaultLevel);
}

void UpgradeManager::Configure(bool useLocalisedStrings) {
    m_useLocalisedStrings = useLocalisedStrings;
    // Until this is set, pause, resume and quit do nothing about offline earnings.
    m_initialised = true;
    if (m_hasOfflineEarnings) CheckOfflineEarnings();
}

std::int32_t UpgradeManager::IndexOf(const std::string& name) const {
    auto it = m_upgradeIndex.find(name);
    if (it == m_upgradeIndex.end()) throw KeyNotFoundError("no upgrade named \"" + name + "\" is registered");
    return it->second;
}

std::int32_t UpgradeManager::LevelOrCurrent(std::int32_t index, std::int32_t level) const {
    // Level 0 is a real level, so the marker for "current" has to be negative: with level 3
    // stored, -1 gives 3 and 0 gives 0.
    return level < 0 ? m_upgradeLevel[static_cast<std::size_t>(index)] : level;
}

std::int32_t UpgradeManager::GetLevel(const std::string& name) const {
    return m_upgradeLevel[static_cast<std::size_t>(IndexOf(name))];
}

std::int64_t UpgradeManager::GetCost(const std::string& name, std::int32_t level) const {
    const std::int32_t i = IndexOf(name);
    return m_upgradeData[static_cast<std::size_t>(i)]->GetCost(LevelOrCurrent(i, level));
}

float UpgradeManager::GetValue(const std::string& name, std::int32_t level) const {
    const std::int32_t i = IndexOf(name);
    return m_upgradeData[static_cast<std::size_t>(i)]->GetValue(LevelOrCurrent(i, level));
}

std::string UpgradeManager::GetCostFormatted(const std::string& name, std::int32_t level) const {
    const std::int32_t i = IndexOf(name);
    return m_upgradeData[static_cast<std::size_t>(i)]->GetCostFormatted(LevelOrCurrent(i, level), "#,##0");
}

std::string UpgradeManager::GetValueFormatted(const std::string& name, std::int32_t level) const {
    const std::int32_t i = IndexOf(name);
    return m_upgradeData[static_cast<std::size_t>(i)]->GetValueFormatted(LevelOrCurrent(i, level));
}

const std::string& UpgradeManager::GetName(const std::string& name) const {
    // The reference points into the upgrade's data, which the vector keeps alive, so no copy is
    // made.
    return m_upgradeData[static_cast<std::size_t>(IndexOf(name))]->GetName();
}

bool UpgradeManager::IsAtLevelCap(const std::string& name) const {
    const std::size_t i = static_cast<std::size_t>(IndexOf(name));
    return m_upgradeData[i]->IsAtLevelCap(m_upgradeLevel[i]);
}

void UpgradeManager::Upgrade(const std::string& name) {
    // The lookup comes first, so an unknown name throws before anything changes.
    const std::size_t i = static_cast<std::size_t>(IndexOf(name));
    const std::int32_t level = m_upgradeLevel[i] + 1;
    m_upgradeLevel[i] = level;
    Lumaro::SetInt(LEVEL_KEY, level, name);
    // Raised last, so a listener that asks for the level or the price already gets the new one.
    UpgradeUpgraded.Raise(name);
}

std::int32_t UpgradeManager::SecondsAway(std::int32_t now, std::int32_t stamp) {
    // Unsigned subtraction wraps by definition, where signed subtraction could overflow. A stamp
    // of 2147483638 and a clock 20 seconds later, which reads -2147483638, still give 20.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(stamp));
}

std::int32_t UpgradeManager::Now() {
    // Going through the unsigned type keeps the low 32 bits of the clock, the form in which
    // SecondsAway compares two times.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(LMCore::Utils::TimeUtils::GetEpochTimeSeconds()));
}

void UpgradeManager::OnApplicationPause(bool paused) {
    // A pause before Configure must not store a stamp: it would replace the one from the last
    // session before the first check had read it.
    if (!m_hasOfflineEarnings || !m_initialised) return;
    if (paused) {
        StampTimeAway();
    } else {
        CheckOfflineEarnings();
    }
}

void UpgradeManager::OnApplicationQuit() {
    MonoSingleton<UpgradeManager>::OnApplicationQuit();
    // A desktop game is closed without being paused first; the time it stays closed counts too.
    if (m_hasOfflineEarnings && m_initialised) StampTimeAway();
}

void UpgradeManager::StampTimeAway() {
    Lumaro::SetInt(TIME_STAMP_KEY, Now());
    // The start-up saved the buckets before this notice reached us; a stamp left in memory would
    // be lost if the system ends the paused game, and the next launch would pay from an older one.
    Lumaro::Save();
}

void UpgradeManager::CheckOfflineEarnings() {
    const std::int32_t now = Now();
    // With no stamp stored, the default is the present time, so a first launch counts as 0 seconds
    // away and opens nothing.
    const std::int32_t stamp = Lumaro::GetInt(TIME_STAMP_KEY, now);
    const std::int32_t away = SecondsAway(now, stamp);
    // Strictly more than the minimum: 60 seconds pay nothing and 61 open the pop-up. A negative
    // difference fails the test too.
    if (!(static_cast<float>(away) > m_minTimeAway)) return;
    // Being away for 10000 seconds counts as 7200, while 3661 stays as it is.
    const std::int32_t time =
        static_cast<float>(away) > m_maxTimeAway ? static_cast<std::int32_t>(m_maxTimeAway) : away;
    // Tested before opening, so a pop-up still waiting to be collected keeps its amount.
    if (OfflineEarningsPopUp::IsShowing()) return;
    OfflineEarningsPopUp* popup =
        LMCore::UI::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::RESOURCE_PATH);
    // No level is passed, so the rate is the benefit at the current level. At 10 per minute, 3661
    // seconds make 61 whole minutes and pay 610. If no pop-up could be shown, nothing is paid.
    if (popup) popup->Configure(time, GetValue(m_offlineEarningsKey));
}

}  // namespace LMGameplay

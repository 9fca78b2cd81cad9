/*
 * Keeps usage counters and times in the save store: Initialise records the install and counts the
 * boot, and OnApplicationPause measures sessions. Until Initialise supplies a store, pause notices
 * do nothing and the getters return 0. Changes go into the store's buckets; nothing here saves
 * them.
 */
#include "core/Stats/UseStatsManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/EmbededVersion.h"
#include "core/SaveData/SaveDataManager.h"
#include "core/Utils/TimeUtils.h"

namespace LMCore::Stats {

// An empty clock is replaced by the epoch clock. The start time is read through m_clock, so
// m_clock must stay declared before m_sessionStartTime.
UseStatsManager::UseStatsManager(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(&Utils::TimeUtils::GetEpochTimeMilliseconds)),
      m_sessionStartTime(m_clock()) {}

namespace {

// Stored counts and times can hold anything a save file held: they stop at the end of the range
// instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // Subtracting a negative b can only overflow upwards, hence the reversed test.
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

// Needs a store. A count at the 32-bit maximum stays there instead of wrapping to a negative
// number.
std::int32_t UseStatsManager::Increment(std::string_view key) {
    const std::int32_t stored = m_saveDataManager->GetInt(key, {}, 0);
    const std::int32_t value = stored == std::numeric_limits<std::int32_t>::max() ? stored : stored + 1;
    m_saveDataManager->SetInt(key, {}, value);
    return value;
}

void UseStatsManager::Initialise(SaveData::SaveDataManager* saveDataManager) {
    m_saveDataManager = saveDataManager;
    if (!m_saveDataManager) return;
    SaveData::SaveDataManager& store = *m_saveDataManager;
    // Zero stands for not yet recorded, so the time of the first run is kept on later boots.
    if (store.GetLong(KEY_INSTALL_TIME, {}, 0) == 0) store.SetLong(KEY_INSTALL_TIME, {}, m_clock());
    Increment(KEY_BOOT_COUNT);
    Increment(KEY_BOOT_COUNT_THIS_VERSION);
    const std::string_view running = EmbededVersion::Version;
    // This runs after the increments, so the boot that brings a new version leaves its per-version
    // count at 0 and the next boot makes it 1.
    if (store.GetString(KEY_CURRENT_INSTALL_VERSION, {}, "") != running) {
        store.SetInt(KEY_BOOT_COUNT_THIS_VERSION, {}, 0);
        store.SetInt(KEY_SESSION_COUNT_THIS_VERSION, {}, 0);
        store.SetString(KEY_CURRENT_INSTALL_VERSION, {}, running);
    }
    // Written once, while still empty; later versions leave it alone.
    if (store.GetString(KEY_ORIGINAL_INSTALL_VERSION, {}, "").empty()) {
        store.SetString(KEY_ORIGINAL_INSTALL_VERSION, {}, running);
    }
}

void UseStatsManager::OnApplicationPause(bool paused) {
    if (!m_saveDataManager) return;
    SaveData::SaveDataManager& store = *m_saveDataManager;
    const std::int64_t now = m_clock();
    if (paused) {
        store.SetLong(KEY_SESSION_FINISHED_TIME_STAMP, {}, now);
        const std::int64_t total = store.GetLong(KEY_ACCUMULATIVE_SESSION_TIME, {}, 0);
        // A clock set back during the session adds nothing rather than taking time away.
        const std::int64_t session = std::max<std::int64_t>(SaturatingSub(now, m_sessionStartTime), 0);
        store.SetLong(KEY_ACCUMULATIVE_SESSION_TIME, {}, SaturatingAdd(total, session));
    } else {
        // Sessions are counted on resume, which also restarts the measured time.
        Increment(KEY_SESSION_COUNT);
        Increment(KEY_SESSION_COUNT_THIS_VERSION);
        m_sessionStartTime = now;
    }
}

std::int32_t UseStatsManager::GetTotalNumberOfPlays() const {
    return m_saveDataManager ? m_saveDataManager->GetInt(KEY_TOTAL_NUMBER_OF_PLAYS, {}, 0) : 0;
}

std::int32_t UseStatsManager::GetInterstitialsWatched() const {
    return m_saveDataManager ? m_saveDataManager->GetInt(KEY_INTERSTITIALS_WATCHED, {}, 0) : 0;
}

}  // namespace LMCore::Stats

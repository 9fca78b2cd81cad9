#pragma once
// Usage statistics kept in the save store: install time, boot and session counts (overall and for
// the running version), the end of the last session and the total session time.
#include <cstdint>
#include <functional>
#include <string_view>

namespace LMCore::SaveData {
class SaveDataManager;
}

namespace LMCore::Stats {

class UseStatsManager {
public:
    static constexpr std::string_view KEY_SESSION_COUNT = "stats_session_count";
    static constexpr std::string_view KEY_BOOT_COUNT = "stats_boot_count";
    static constexpr std::string_view KEY_INSTALL_TIME = "stats_install_time";
    static constexpr std::string_view KEY_SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
    static constexpr std::string_view KEY_BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
    static constexpr std::string_view KEY_SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
    static constexpr std::string_view KEY_ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr std::string_view KEY_TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr std::string_view KEY_INTERSTITIALS_WATCHED = "interstitials_watched";
    static constexpr std::string_view KEY_CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr std::string_view KEY_ORIGINAL_INSTALL_VERSION = "original_install_version";

    // Milliseconds since 1970-01-01 UTC; tests pass their own clock.
    using Clock = std::function<std::int64_t()>;

    // The session starts now.
    explicit UseStatsManager(Clock clock = {});

    // Start-up: records the install time when none is stored, counts the boot and records the
    // running version (a new version resets the per-version counters). Writes into the store's
    // buckets only; the next save stores them.
    void Initialise(SaveData::SaveDataManager* saveDataManager);

    // Pause (true) stores the session end and adds the session's time to the total; resume (false)
    // counts a new session and restarts the session clock.
    void OnApplicationPause(bool paused);

    std::int32_t GetTotalNumberOfPlays() const;
    std::int32_t GetInterstitialsWatched() const;
    std::int64_t GetSessionStartTime() const { return m_sessionStartTime; }

private:
    std::int32_t Increment(std::string_view key);

    Clock m_clock;
    SaveData::SaveDataManager* m_saveDataManager = nullptr;
    std::int64_t m_sessionStartTime = 0;
};

}  // namespace LMCore::Stats

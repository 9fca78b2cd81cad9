/*
 * Checks how boot counts, session counts and playing time grow over several starts of the game,
 * all simulated within one process. Boot() stands for one start: it saves the old store, then
 * builds a new store and a new statistics object on the same preferences. The tests mostly read
 * the results from the store by key. Time is the fixture's m_now, read through a callback, so a
 * test sets it before the call that should see it. Some tests write to the store between boots to
 * imitate an older version or a count at its limit.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/SaveData/SaveDataManager.h"
#include "core/Stats/UseStatsManager.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"

using LMCore::SaveData::SaveDataManager;
using LMCore::Stats::UseStatsManager;

namespace {

class UseStats : public savetest::FreshPrefs {
protected:
    // Starts the game once: a new store on the same preference store, then the statistics.
    UseStatsManager& Boot() {
        // What the last start left must be saved before its store is replaced, or the new store
        // would not find it. On the first call there is nothing to save.
        if (m_store) m_store->Save();
        m_store = std::make_unique<SaveDataManager>();
        m_store->Initialise(nullptr);
        m_stats = std::make_unique<UseStatsManager>([this] { return m_now; });
        m_stats->Initialise(m_store.get());
        // The reference is good only until the next Boot(), which destroys the object behind it.
        return *m_stats;
    }
    // The fallbacks, -1 here and "absent" for text, tell a key that was never written from a
    // counter that stands at 0.
    std::int32_t Int(std::string_view key) const { return m_store->GetInt(key, {}, -1); }
    std::int64_t Long(std::string_view key) const { return m_store->GetLong(key, {}, -1); }
    std::string Text(std::string_view key) const { return m_store->GetString(key, {}, "absent"); }

    std::int64_t m_now = 1000;
    std::unique_ptr<SaveDataManager> m_store;
    // Declared after m_store and so destroyed before it, as it was given a plain pointer to that
    // store.
    std::unique_ptr<UseStatsManager> m_stats;
};

}  // namespace

TEST_F(UseStats, BootsCountAndRecordInstallTimeAndVersion) {
    Boot();
    EXPECT_EQ(Long("stats_install_time"), 1000);
    EXPECT_EQ(Int("stats_boot_count"), 1);
    // Counted, then reset because no version was recorded yet.
    EXPECT_EQ(Int("stats_boot_count_this_version"), 0);
    EXPECT_EQ(Int("stats_session_count_this_version"), 0);
    EXPECT_EQ(Text("current_install_version"), "0.0.1.0");
    EXPECT_EQ(Text("original_install_version"), "0.0.1.0");
    // A boot alone does not write the session count; the first resume does.
    EXPECT_EQ(Int("stats_session_count"), -1);

    // The clock moves so that an install time written a second time would show up as 5000.
    m_now = 5000;
    Boot();
    EXPECT_EQ(Long("stats_install_time"), 1000);
    EXPECT_EQ(Int("stats_boot_count"), 2);
    // The version recorded by the first boot matches now, so nothing is reset and 0 becomes 1.
    EXPECT_EQ(Int("stats_boot_count_this_version"), 1);
}

TEST_F(UseStats, ANewVersionResetsThePerVersionCounters) {
    Boot();
    // Makes the store look as if an older version had left it. The Boot() below saves these values
    // before it reads them back, and the original version differs from the current one to show
    // that only the latter is replaced.
    m_store->SetString("current_install_version", {}, "0.0.0.9");
    m_store->SetString("original_install_version", {}, "0.0.0.1");
    m_store->SetInt("stats_boot_count_this_version", {}, 5);
    m_store->SetInt("stats_session_count_this_version", {}, 3);
    m_store->SetInt("stats_session_count", {}, 3);
    Boot();
    EXPECT_EQ(Int("stats_boot_count"), 2);
    EXPECT_EQ(Int("stats_boot_count_this_version"), 0);
    EXPECT_EQ(Int("stats_session_count_this_version"), 0);
    EXPECT_EQ(Int("stats_session_count"), 3);
    EXPECT_EQ(Text("current_install_version"), "0.0.1.0");
    EXPECT_EQ(Text("original_install_version"), "0.0.0.1");
}

TEST_F(UseStats, PauseAddsSessionTimeAndResumeStartsASession) {
    UseStatsManager& stats = Boot();
    m_now = 4000;
    stats.OnApplicationPause(true);
    EXPECT_EQ(Long("stats_session_finished_time_stamp"), 4000);
    // The session began with the boot at 1000, so the pause at 4000 adds 3000.
    EXPECT_EQ(Long("accumulative_session_time"), 3000);

    m_now = 10000;
    // Resuming begins a new session at 10000. The 6000 spent paused are never added.
    stats.OnApplicationPause(false);
    EXPECT_EQ(Int("stats_session_count"), 1);
    EXPECT_EQ(Int("stats_session_count_this_version"), 1);
    EXPECT_EQ(Long("stats_session_finished_time_stamp"), 4000);

    m_now = 10500;
    stats.OnApplicationPause(true);
    // 3000 from before plus 10500 - 10000.
    EXPECT_EQ(Long("accumulative_session_time"), 3500);

    // The total carries over into the next run.
    m_now = 20000;
    UseStatsManager& next = Boot();
    m_now = 20100;
    next.OnApplicationPause(true);
    // The new run's session began at 20000, so 100 is added to the 3500 it loaded.
    EXPECT_EQ(Long("accumulative_session_time"), 3600);
}

TEST_F(UseStats, WithoutAStoreNothingHappens) {
    UseStatsManager stats([] { return std::int64_t{1}; });
    stats.Initialise(nullptr);
    stats.OnApplicationPause(true);
    stats.OnApplicationPause(false);
    EXPECT_EQ(stats.GetTotalNumberOfPlays(), 0);
    EXPECT_EQ(stats.GetSessionStartTime(), 1);
}

// Counts and times come back from a save file: at the edge of their range they stay there.
TEST_F(UseStats, CountsAndTimesStopAtTheEndOfTheirRange) {
    constexpr std::int32_t INT_TOP = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t LONG_TOP = std::numeric_limits<std::int64_t>::max();
    Boot();
    m_store->SetInt("stats_boot_count", {}, INT_TOP);
    m_store->SetInt("stats_session_count", {}, INT_TOP);
    // Ten below the top: the 1000 added further down would pass it by 990, so the sum stops at the
    // top.
    m_store->SetLong("accumulative_session_time", {}, LONG_TOP - 10);
    UseStatsManager& stats = Boot();
    EXPECT_EQ(Int("stats_boot_count"), INT_TOP);
    m_now += 1000;
    stats.OnApplicationPause(true);
    EXPECT_EQ(Long("accumulative_session_time"), LONG_TOP);
    stats.OnApplicationPause(false);
    EXPECT_EQ(Int("stats_session_count"), INT_TOP);

    // A clock that was set back adds no time; one that jumps across the whole range saturates.
    m_now -= 5000;
    m_store->SetLong("accumulative_session_time", {}, 7);
    stats.OnApplicationPause(true);
    EXPECT_EQ(Long("accumulative_session_time"), 7);
    // From the lowest to the highest value the difference itself does not fit in 64 signed bits,
    // so the subtraction has to saturate as well as the sum.
    m_now = std::numeric_limits<std::int64_t>::min();
    stats.OnApplicationPause(false);
    m_now = LONG_TOP;
    stats.OnApplicationPause(true);
    EXPECT_EQ(Long("accumulative_session_time"), LONG_TOP);
}

/*
 * Checks the static Prefs calls, which share one current store: an in-memory one while nothing is
 * open, a file after Open, and neither's values after Close. This state outlives a single test, so
 * the tests close it when they finish. The last test counts how many flushes really commit inside
 * and outside a frame.
 */
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

using namespace gp;
using namespace gp::test;

TEST(Prefs, WithoutAnOpenStoreWritesStayInMemory) {
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::GetInt("DisplayLevel", 1), 1);
    Prefs::SetInt("DisplayLevel", 5);
    EXPECT_EQ(Prefs::GetInt("DisplayLevel", 1), 5);
    // With no file opened a flush reports success, although Close then discards the value.
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_FALSE(Prefs::Store().IsPersistent());
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("DisplayLevel"));
}

TEST(Prefs, OpenedStoreIsSavedByFlushAndReadAfterReopen) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    Prefs::Close();
    Prefs::SetString("before open", "memory only");

    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Store().File(), file);
    EXPECT_FALSE(Prefs::HasKey("before open"));
    Prefs::SetInt("DisplayLevel", 12);
    Prefs::SetFloat("volume", 0.25f);
    ASSERT_TRUE(Prefs::Flush());
    Prefs::SetInt("unflushed", 1);
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::GetInt("DisplayLevel", -1), -1);

    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Prefs::GetInt("DisplayLevel"), 12);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_FALSE(Prefs::HasKey("unflushed"));
    Prefs::DeleteKey("volume");
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("DisplayLevel"));
    Prefs::Close();
}

TEST(Prefs, FlushesWithinAFrameCommitAtOnceThenOnceAtItsEnd) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    ASSERT_TRUE(Prefs::Open(file));
    int commits = 0;
    // Serves as the commit counter: a flush put off to the end of the frame returns true without
    // running it.
    const int preparer = Prefs::AddFlushPreparer([&] { ++commits; });

    Prefs::BeginFrame();
    Prefs::SetInt("n", 0);
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_EQ(commits, 1) << "the first flush of a frame commits at once";
    for (int i = 1; i <= 1000; ++i) {
        Prefs::SetInt("n", i);
        EXPECT_TRUE(Prefs::Flush());
    }
    EXPECT_EQ(commits, 1);
    // A separate store reads what is on disk: still 0, while the values 1 to 1000 wait for
    // EndFrame.
    EXPECT_EQ(PrefStore(file).GetInt("n", -1), 0);
    Prefs::EndFrame();
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(PrefStore(file).GetInt("n", -1), 1000);

    // A quiet frame commits nothing; outside frames every flush commits.
    Prefs::BeginFrame();
    Prefs::EndFrame();
    EXPECT_EQ(commits, 2);
    Prefs::Flush();
    Prefs::Flush();
    EXPECT_EQ(commits, 4);
    // The lambda refers to the local counter, so it must be removed before the test returns.
    Prefs::RemoveFlushPreparer(preparer);
    Prefs::Close();
}

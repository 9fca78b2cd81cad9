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

/*
 * Pins down how typed values map onto plain preference entries: a long is stored as decimal text,
 * a bool as the int 1 or 0. Values go in through one layer and are read back through the other, so
 * the stored form is checked as well as the round trip.
 */
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/persistence/PrefsExtension.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"

namespace {

class PrefsExtensionTest : public savetest::FreshPrefs {};

}  // namespace

TEST_F(PrefsExtensionTest, LongsAreDecimalTexts) {
    // Missing, empty or int-typed entries give the default 42, but unparsable text gives 0, as
    // does 9223372036854775808, one past the 64-bit maximum.
    const struct {
        const char* what;
        void (*store)();
        std::int64_t expected;  // default 42
    } cases[] = {
        {"missing", [] {}, 42},
        {"empty", [] { gp::Prefs::SetString("Resource_Gem", ""); }, 42},
        {"abc", [] { gp::Prefs::SetString("Resource_Gem", "abc"); }, 0},
        {"12x", [] { gp::Prefs::SetString("Resource_Gem", "12x"); }, 0},
        {"overflow", [] { gp::Prefs::SetString("Resource_Gem", "9223372036854775808"); }, 0},
        {"negative", [] { gp::Prefs::SetString("Resource_Gem", "-17"); }, -17},
        {"an int entry", [] { gp::Prefs::SetInt("Resource_Gem", 5); }, 42},
        {"written", [] { PrefsExtension::SetLong("Resource_Gem", -9223372036854775807 - 1); },
         -9223372036854775807 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one key, so a leftover entry would spoil "missing".
        gp::Prefs::DeleteAll();
        c.store();
        EXPECT_EQ(PrefsExtension::GetLong("Resource_Gem", 42), c.expected);
    }
    PrefsExtension::SetLong("Resource_Gem", 1234567890123);
    EXPECT_EQ(gp::Prefs::GetString("Resource_Gem"), "1234567890123");
}

TEST_F(PrefsExtensionTest, BoolsAreOneOrZero) {
    EXPECT_TRUE(PrefsExtension::GetBool("flag", true));
    EXPECT_FALSE(PrefsExtension::GetBool("flag", false));
    PrefsExtension::SetBool("flag", true);
    EXPECT_EQ(gp::Prefs::GetInt("flag"), 1);
    EXPECT_TRUE(PrefsExtension::GetBool("flag", false));
    PrefsExtension::SetBool("flag", false);
    // The default 7 proves that false is stored as 0, not by removing the entry.
    EXPECT_EQ(gp::Prefs::GetInt("flag", 7), 0);
    EXPECT_FALSE(PrefsExtension::GetBool("flag", true));
    // Only 1 reads as true; 2 gives false even when the default is true.
    gp::Prefs::SetInt("flag", 2);
    EXPECT_FALSE(PrefsExtension::GetBool("flag", true));
}

// The gallery's list of finished pictures: its stored lines, damaged ones, the bound that takes
// the oldest pictures' files with them, and the copies saved into the desktop's pictures folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/prefs/Prefs.h"
#include "game/flow/PictureGallery.h"
#include "tests/support/EngineFixture.h"

namespace {

using Entry = PictureGallery::Entry;

TEST(PictureGallery, EntriesSurviveTheirStoredForm) {
    const std::vector<Entry> entries = {{1, "Avocado", 1799000000, "1-Avocado.png"},
                                        {37, "Avocado", 1799000100, "37-Avocado.png"},
                                        {3, "Banana", 1799000200, "3-Banana-2.png"}};
    EXPECT_EQ(PictureGallery::Parse(PictureGallery::Format(entries)), entries);
    // A name's own tabs and line breaks cannot split its line.
    const auto odd = PictureGallery::Parse(PictureGallery::Format({{2, "Two\tword\nname", 5, "2-x.png"}}));
    // A tab separates fields and a line break separates entries, so both turn into spaces when
    // written: one entry comes back instead of two broken lines.
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].name, "Two word name");
}

TEST(PictureGallery, DamagedLinesAreLeftOutAndCounted) {
    // A stored line holds level, date, file and name, separated by tabs, which is a different
    // order from the Entry initialisers above.
    struct Case {
        const char* what;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"too few fields", "1\t5\t1-Avocado.png\n"},
        {"a level that is no number", "x\t5\t1-Avocado.png\tAvocado\n"},
        {"a level below 1", "0\t5\t0-Avocado.png\tAvocado\n"},
        {"a date that is no number", "1\tnow\t1-Avocado.png\tAvocado\n"},
        {"a file that is a path out of the folder", "1\t5\t../../prefs.sqlite3\tAvocado\n"},
        {"a file in another folder", "1\t5\t/etc/passwd.png\tAvocado\n"},
        {"a file that is no PNG", "1\t5\t1-Avocado.txt\tAvocado\n"},
    };
    // Follows each damaged line, to show that the reader leaves out that line alone and goes on
    // with the next.
    const std::string good = "2\t6\t2-Balloons.png\tBalloons\n";
    for (const Case& c : cases) {
        int damaged = 0;
        const auto entries = PictureGallery::Parse(c.line + good, &damaged);
        EXPECT_EQ(damaged, 1) << c.what;
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].file, "2-Balloons.png") << c.what;
    }
}

TEST(PictureGallery, FileNamesHoldOnlySafeLetters) {
    // Dots, slashes and spaces are dropped, so "../Zig Zags/" becomes "ZigZags". A name with
    // nothing left falls back to "picture", which keeps the file name from having an empty part.
    EXPECT_EQ(PictureGallery::FileSafe("Avocado"), "Avocado");
    EXPECT_EQ(PictureGallery::FileSafe("../Zig Zags/"), "ZigZags");
    EXPECT_EQ(PictureGallery::FileSafe("..//"), "picture");
}

TEST(PictureGallery, ACopyIsTwiceTheSizeAndKeepsItsColours) {
    // The image has a single colour, so the 3 by 2 source doubled must equal a 6 by 4 image filled
    // with that colour, exactly and without rounding.
    gp::Image image(3, 2, gp::Color(0.2f, 0.4f, 0.6f, 1.0f));
    const gp::Image doubled = PictureGallery::Doubled(image);
    EXPECT_EQ(doubled.width, 6);
    EXPECT_EQ(doubled.height, 4);
    EXPECT_EQ(doubled.pixels, gp::Image(6, 4, gp::Color(0.2f, 0.4f, 0.6f, 1.0f)).pixels);
}

class PictureGalleryStore : public gp::test::EngineTest {};

TEST_F(PictureGalleryStore, TheListKeepsTheLastTwoHundredAndTheirFilesOnly) {
    // An ofstream does not create missing folders, so without this no picture file would be
    // written.
    std::filesystem::create_directories(PictureGallery::Folder());
    const int total = PictureGallery::MAX_ENTRIES + 5;
    for (int i = 1; i <= total; ++i) {
        const Entry e{i, "Avocado", 1799000000 + i, std::to_string(i) + "-Avocado.png"};
        // The contents are no real picture; this test looks only at which files exist. The file is
        // written before its entry, as adding an entry can already remove the oldest one's file.
        std::ofstream(PictureGallery::PathOf(e)) << "png";
        PictureGallery::AddEntry(e);
    }
    const auto entries = PictureGallery::Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(PictureGallery::MAX_ENTRIES));
    // With five more entries than the bound, levels 1 to 5 fall off the front and 6 is the oldest
    // left.
    EXPECT_EQ(entries.front().level, 6);
    EXPECT_EQ(entries.back().level, total);
    for (int i = 1; i <= total; ++i) {
        EXPECT_EQ(std::filesystem::exists(PictureGallery::Folder() / (std::to_string(i) + "-Avocado.png")),
                  i > 5)
            << i;
    }
}

TEST_F(PictureGalleryStore, ADamagedListIsReadWithOneWarning) {
    // The first and third lines are damaged and the middle one is good, so one entry comes back
    // and a single warning gives the number two.
    gp::Prefs::SetString(PictureGallery::ENTRIES_KEY, "garbage\n1\t5\t1-Avocado.png\tAvocado\n\x01\x02\n");
    gp::test::LogCapture log;
    const auto entries = PictureGallery::Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(log.Count(gp::LogLevel::WARNING), 1) << log.All();
    EXPECT_TRUE(log.Contains("2 entries of the saved list are damaged")) << log.All();
}

TEST_F(PictureGalleryStore, SavedCopiesGoToTheDesktopsPicturesFolderAndNeverOverAnother) {
    gp::test::TempDir home, pictures;
    const char* oldXdg = getenv("XDG_PICTURES_DIR");
    const char* oldHome = getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. The old pointers
    // serve afterwards just to tell a variable that was unset from one that was empty.
    const std::string keptXdg = oldXdg ? oldXdg : "", keptHome = oldHome ? oldHome : "";
    const Entry e{1, "Avocado", 5, "1-Avocado.png"};
    // A real PNG this time, since SaveCopy has to read it in order to double it.
    ASSERT_TRUE(gp::Image(4, 6, gp::Color(1, 0, 0, 1)).SavePng(PictureGallery::PathOf(e)));

    const char* oldConfig = getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = oldConfig ? oldConfig : "";
    // With both XDG variables gone, the folder falls back to Pictures under HOME, and
    // user-dirs.dirs is looked for in .config there.
    setenv("HOME", home.Path().c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PictureGallery::DesktopFolder(), home.Path() / "Pictures" / "glitterpot");
    // The desktop's own name for it, relative to $HOME or absolute; anything else is not taken.
    home.Write(".config/user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(PictureGallery::DesktopFolder(), home.Path() / "Bilder" / "glitterpot");
    home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/art\"\n");
    EXPECT_EQ(PictureGallery::DesktopFolder(), std::filesystem::path("/srv/art/glitterpot"));
    home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"relative/path\"\n");
    EXPECT_EQ(PictureGallery::DesktopFolder(), home.Path() / "Pictures" / "glitterpot");
    // The config file still holds the refused relative path, so the folder now comes from the
    // variable.
    setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    EXPECT_EQ(PictureGallery::DesktopFolder(), pictures.Path() / "glitterpot");

    std::string why;
    // The same entry saved twice: the second copy finds its name taken and gets "-2" before the
    // extension.
    const auto first = PictureGallery::SaveCopy(e, &why);
    const auto second = PictureGallery::SaveCopy(e, &why);
    ASSERT_TRUE(first && second) << why;
    EXPECT_EQ(*first, pictures.Path() / "glitterpot" / "1-Avocado.png");
    EXPECT_EQ(*second, pictures.Path() / "glitterpot" / "1-Avocado-2.png");
    const auto copy = gp::Image::LoadPng(*first);
    ASSERT_TRUE(copy);
    // The source is 4 by 6, so the copy is 8 by 12.
    EXPECT_EQ(copy->width, 8);
    EXPECT_EQ(copy->height, 12);

    // A thumbnail that is gone is a reason, not a crash, and writes nothing.
    const Entry lost{2, "Balloons", 6, "2-Balloons.png"};
    EXPECT_FALSE(PictureGallery::SaveCopy(lost, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(std::filesystem::exists(pictures.Path() / "glitterpot" / "2-Balloons.png"));

    // The environment belongs to the whole process, so later tests would otherwise see the
    // temporary folders. A variable that was unset is unset again rather than left empty.
    if (oldXdg)
        setenv("XDG_PICTURES_DIR", keptXdg.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
    if (oldHome)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace

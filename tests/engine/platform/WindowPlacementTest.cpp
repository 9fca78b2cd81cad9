// The window's placement between runs: the file it is kept in, checked against the connected
// displays, and the default window for a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/WindowPlacement.h"

namespace gp {
namespace {

// The first line Parse asks for when it is given "glitterpot" as the program's name; the cases
// below append their entries to it.
const std::string HEADER = "glitterpot-window 1\n";

TEST(WindowPlacement, WhatIsWrittenReadsBackTheSame) {
    // Between them the three hold a negative x, a placement without a position, and each of the
    // two trailing flags set while the other is clear.
    for (const WindowPlacement& p : {WindowPlacement{1280, 720, true, -1600, 40, false, false},
                                     WindowPlacement{540, 960, false, 0, 0, true, false},
                                     WindowPlacement{800, 600, true, 10, 20, false, true}}) {
        WindowPlacement read;
        std::string why;
        ASSERT_TRUE(WindowPlacement::Parse(p.Format("glitterpot"), "glitterpot", &read, &why)) << why;
        EXPECT_EQ(read, p);
    }
}

TEST(WindowPlacement, ABadOrForeignFileIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The reason is a piece of the expected message, not the whole of it. The text that starts
    // with a NUL is given its length, since a string made from the bare literal would end at that
    // byte and come out empty. Where the size is given twice or a flag is 2, a good size comes
    // first, so the refusal must also drop what was already read.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"comments only", "# nothing\n\n", "empty"},
        {"another program's", "otherapp-window 1\nsize 800 600\n", "not a window file of this program"},
        {"a later version", "glitterpot-window 2\nsize 800 600\n", "not a window file of this program"},
        {"not text at all", std::string("\x89PNG\r\n\x1a\n", 8),
         "not a window file of this program (\"\\x89PNG"},
        {"a NUL in the header", std::string("\0\xffjunk\n", 7), "(\"\\x00\\xffjunk\")"},
        {"no size", HEADER + "fullscreen 1\n", "no size"},
        {"a size too small", HEADER + "size 20 960\n", "outside 160 to 16384"},
        {"a size too large", HEADER + "size 540 99999\n", "outside 160 to 16384"},
        {"a negative size", HEADER + "size -540 960\n", "outside"},
        {"a size in words", HEADER + "size wide 960\n", "no whole number"},
        {"a decimal", HEADER + "size 540.5 960\n", "no whole number"},
        {"one number", HEADER + "size 540\n", "takes a width and a height"},
        {"a number beyond int", HEADER + "size 540 99999999999999\n", "no whole number"},
        {"twice", HEADER + "size 540 960\nsize 800 600\n", "twice"},
        {"an unknown entry", HEADER + "size 540 960\ncolour 3\n", "unknown entry"},
        {"a flag of 2", HEADER + "size 540 960\nfullscreen 2\n", "takes 0 or 1"},
        {"a position off any desktop", HEADER + "size 540 960\nposition 0 999999\n", "beyond any desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values that no case contains, so that anything written to the result before the refusal
        // shows up in the last check.
        WindowPlacement p{1, 2};
        std::string why;
        EXPECT_FALSE(WindowPlacement::Parse(c.text, "glitterpot", &p, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
        // Printable ASCII runs from 0x20 to 0x7e. A byte such as 0x89 has to appear as the four
        // characters \x89, which keeps the message fit for a terminal or a log.
        EXPECT_TRUE(std::all_of(why.begin(), why.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; }))
            << "the file's bytes are shown, not copied: " << why;
        EXPECT_EQ(p, (WindowPlacement{1, 2})) << "untouched";
    }
    WindowPlacement p;
    std::string why;
    EXPECT_TRUE(WindowPlacement::Parse("# kept\r\nglitterpot-window 1\r\n  size 700 900  \r\n", "glitterpot",
                                       &p, &why))
        << "blanks and CRLF line ends are fine: " << why;
    EXPECT_EQ(p.width, 700);
    // The position entry may be left out, and the flag then says that there is none.
    EXPECT_FALSE(p.hasPosition);
}

TEST(WindowPlacement, TheDisplaysDecideWhatIsKept) {
    // Side by side they cover x from 0 to 3200; the second is 26 pixels less high than the first.
    const std::vector<DisplayArea> displays = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        WindowPlacement in;
        bool fits;
        bool keepsPosition;
    };
    // A window may hang over an edge as long as its centre is on a display: 800 wide at x = -300
    // has its centre at 100 and stays, while at x = 5000 the centre is at 5400, past the last
    // display, and the position is dropped but the size kept. A window of 2000 x 1200 is too large
    // for both.
    const Case cases[] = {
        {"on the first display", {1280, 720, true, 100, 100}, true, true},
        {"on the second display", {800, 900, true, 2000, 50}, true, true},
        {"larger than the first but fits the second", {1200, 1020, true, 1950, 0}, true, true},
        {"on a display that is gone", {800, 600, true, 5000, 100}, true, false},
        {"half off the left edge, centre on screen", {800, 600, true, -300, 100}, true, true},
        {"fits no display", {2000, 1200, true, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacement p = c.in;
        std::string note;
        const std::string why = p.FitToDisplays(displays, &note);
        // An empty answer means that the size fits some display; otherwise it holds the reason,
        // and the placement is not looked at further.
        EXPECT_EQ(why.empty(), c.fits) << why;
        if (!c.fits) continue;
        EXPECT_EQ(p.hasPosition, c.keepsPosition);
        // The note is filled just when the position was given up, so a lost position is told apart
        // from a size that does not fit.
        EXPECT_EQ(note.empty(), c.keepsPosition) << note;
        EXPECT_EQ(p.width, c.in.width);
    }
}

TEST(WindowPlacement, TheDefaultWindowIsTheGamesSizeWhereItFitsEightyFivePercentOfTheDisplay) {
    struct Case {
        DisplayArea usable;
        int width, height;
    };
    // The window keeps the shape of 540 x 960 and is rounded to the nearest pixel. For a height of
    // 1080 the limit is 918, and 918 * 540 / 960 = 516.4 gives 516; for 738 it is 627.3, whose
    // width of 352.9 gives 353. At 600 wide the limit is 510, which makes the height 906.7, so
    // 907.
    const Case cases[] = {
        {{0, 0, 1920, 1200}, 540, 960},  // 85 % of 1200 is 1020: it fits
        {{0, 0, 1920, 1080}, 516, 918},  // Xvfb's or a monitor without a panel
        {{0, 0, 1366, 738}, 353, 627},   // a common laptop, its panel taken off
        {{0, 0, 2560, 1400}, 540, 960},  // never larger than the game's size
        {{0, 0, 600, 2000}, 510, 907},   // a narrow display: the width decides
        {{0, 0, 0, 0}, 540, 960},        // a display that says nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable.width << " x " << c.usable.height);
        const WindowPlacement p = WindowPlacement::Default(540, 960, c.usable);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_FALSE(p.hasPosition) << "centred";
        EXPECT_FALSE(p.fullscreen);
    }
}

}  // namespace
}  // namespace gp

// UTF-8 decoding, the font's glyphs and the text layout, and labels without a font.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UITestSupport.h"

namespace gp::ui {
namespace {

// Read from the source tree, so the layout tests need no engine or asset folder.
const std::filesystem::path FONT = std::filesystem::path(GP_SOURCE_DIR) / "assets" / Font::DEFAULT_PATH;

TEST(Utf8Test, DecodesAndReplacesMalformedSequences) {
    // clang-format off
    const struct {
        const char* name;
        // Some literals are split, as in "a\x80" "b", because a hex escape swallows every hex
        // digit after it and would take the b as part of the number.
        std::string bytes;
        // A malformed sequence becomes a single U+FFFD however many of its bytes were present, and
        // decoding picks up at the next character: a sequence cut short by "a" still yields the
        // "a".
        std::u32string expected;
    } cases[] = {
        {"ascii", "Level 7", U"Level 7"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"a stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
        {"an invalid lead byte", "\xFF" "a", U"\uFFFDa"},
        {"cut short at the end", "a\xE2\x82", U"a\uFFFD"},
        {"cut short by the next character", "\xE2\x82" "a", U"\uFFFDa"},
        {"overlong", "\xC0\xAF", U"\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

// Lays out text directly against one font, without canvas or engine. The font is loaded once and
// shared by the tests of this class, so its atlas may already hold glyphs from an earlier test.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_font = Font::Load(FONT, &error);
        ASSERT_TRUE(s_font) << error;
    }
    // Releases the font when the suite ends instead of leaving it to static destruction.
    static void TearDownTestSuite() { s_font.reset(); }

    // The lines in the result hold positions into the text, so Lines must be given the same text.
    TextLayoutResult Lay(std::u32string_view text, TextSettings s) {
        return TextLayout::Build(*s_font, text, s);
    }
    static TextSettings Box(float w, float h, TextAnchor a = TextAnchor::UPPER_LEFT, bool wrap = true) {
        TextSettings s;
        // The tests fetch glyphs and metrics at 32 to match this; change them together. Settings
        // not set here keep their defaults, and the truncation test relies on truncating being one
        // of them.
        s.pixelSize = 32;
        s.boxWidth = w;
        s.boxHeight = h;
        s.alignment = a;
        s.wrap = wrap;
        return s;
    }
    // The code points of each kept line, spaces at breaks left out.
    static std::vector<std::u32string> Lines(std::u32string_view text, const TextLayoutResult& r) {
        std::vector<std::u32string> out;
        for (const TextLine& l : r.lines) out.emplace_back(text.substr(l.first, l.count));
        return out;
    }

    static std::shared_ptr<Font> s_font;
};
std::shared_ptr<Font> TextLayoutTest::s_font;

TEST_F(TextLayoutTest, GlyphsAdvanceThePenByTheirAdvances) {
    const Font::Glyph& m = s_font->GetGlyph(U'M', 32);
    const Font::Glyph& i = s_font->GetGlyph(U'i', 32);
    EXPECT_GT(m.advance, i.advance);
    // DejaVu Sans: 'M' is 1767 / 2048 em wide.
    EXPECT_NEAR(m.advance, 32.0f * 1767 / 2048, 1.0f);
    EXPECT_GT(m.width, 0);
    EXPECT_GT(m.height, 20) << "a capital at 32 px is most of the size high";

    const TextLayoutResult r = Lay(U"MiMi", Box(1000, 100));
    ASSERT_EQ(r.glyphs.size(), 4u);
    EXPECT_NEAR(r.width, 2 * m.advance + 2 * i.advance, 2.0f);
    for (int k = 1; k < 4; ++k) {
        // A quad starts at the pen plus the glyph's bearing, so the distance between two quads is
        // the advance of the earlier glyph plus the difference of the bearings. For odd k the
        // earlier glyph is M and the later one i; for even k it is the other way round.
        const float step = r.glyphs[k].quad.x - r.glyphs[k - 1].quad.x;
        const float advance =
            (k % 2 ? m.advance : i.advance) + float((k % 2 ? i : m).bearingX - (k % 2 ? m : i).bearingX);
        EXPECT_NEAR(step, advance, 1.0f) << "glyph " << k;
    }
    EXPECT_EQ(Lay(U"M M", Box(1000, 100)).glyphs.size(), 2u) << "spaces advance but draw nothing";
    const float doubled = Lay(U"MiMi",
                              [] {
                                  // The same box made taller and the size doubled; the width
                                  // should double too, give or take rounding.
                                  auto s = Box(1000, 200);
                                  s.pixelSize = 64;
                                  return s;
                              }())
                              .width;
    EXPECT_NEAR(doubled, 2 * r.width, 4.0f);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpacesOrInsideLongWords) {
    // Measured from the font, so the cases do not rest on fixed pixel widths: word + 5 has room
    // for "aaa bbb" but not for another word.
    const float word = Lay(U"aaa bbb", Box(1000, 100)).width;
    // clang-format off
    const struct {
        const char* name;
        std::u32string text;
        float width;
        bool wrap;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"fits", U"aaa bbb ccc", 2000, true, {U"aaa bbb ccc"}},
        {"wraps before the word that does not fit", U"aaa bbb ccc", word + 5, true, {U"aaa bbb", U"ccc"}},
        {"spaces at the break are dropped", U"aaa bbb   ccc", word + 5, true, {U"aaa bbb", U"ccc"}},
        {"newlines break, empty lines stay", U"aaa\n\nbbb", 2000, true, {U"aaa", U"", U"bbb"}},
        {"a word wider than the box breaks inside", U"aaaaaaaaaa", word / 2, true, {U"aaa", U"aaa", U"aaa", U"a"}},
        {"overflow keeps one line", U"aaa bbb ccc", word + 5, false, {U"aaa bbb ccc"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A height of 1000 leaves room for every line, so truncation cannot hide a wrong break.
        const TextLayoutResult r = Lay(c.text, Box(c.width, 1000, TextAnchor::UPPER_LEFT, c.wrap));
        // Four expected lines mark the long-word case, the only one with that many. A new case
        // with four lines would take this branch too and skip the exact comparison.
        if (c.lines.size() == 4) {
            // How many letters fit half of "aaa bbb" depends on the font; check the shape instead.
            ASSERT_GE(r.lines.size(), 2u) << c.name;
            for (const TextLine& l : r.lines) EXPECT_LE(l.width, word / 2 + 0.5f) << c.name;
            continue;
        }
        EXPECT_EQ(Lines(c.text, r), c.lines) << c.name;
        for (const TextLine& l : r.lines) {
            // Without wrapping a line may run past the box, so the limit holds only for wrapped
            // cases.
            if (c.wrap) {
                EXPECT_LE(l.width, c.width + 0.5f) << c.name;
            }
        }
    }
    const TextLayoutResult tooWide = Lay(U"aaa bbb ccc", Box(word + 5, 1000, TextAnchor::UPPER_LEFT, false));
    EXPECT_FALSE(tooWide.fits) << "without wrapping, a line wider than the box does not fit";
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesAndTheBlockInTheBox) {
    // The descender is negative: the height of a line is ascender - descender, and -descender is
    // the distance from its bottom up to the baseline.
    const Font::Metrics metrics = s_font->GetMetrics(32);
    const float width = Lay(U"Hello", Box(1000, 100)).width;
    // clang-format off
    const struct {
        TextAnchor anchor;
        float left;      // expected pen start of the line
        // With an ascender of 30 and a descender of -8, the line is 38 high. In the 200-high box
        // the baseline is at 170 for the upper anchors, at 8 for the lower one, and at 200 - 81 -
        // 30 = 89 in the middle, 81 being the gap above.
        float baseline;  // expected baseline from the bottom
    } cases[] = {
        {TextAnchor::UPPER_LEFT, 0, 200 - metrics.ascender},
        {TextAnchor::UPPER_RIGHT, 400 - width, 200 - metrics.ascender},
        {TextAnchor::MIDDLE_CENTER, (400 - width) / 2,
         200 - (200 - (metrics.ascender - metrics.descender)) / 2 - metrics.ascender},
        {TextAnchor::LOWER_LEFT, 0, -metrics.descender},
    };
    // clang-format on
    for (const auto& c : cases) {
        const TextLayoutResult r = Lay(U"Hello", Box(400, 200, c.anchor));
        ASSERT_EQ(r.lines.size(), 1u);
        // The quad starts at the ink of the H, so its bearing is taken off to get back to the pen
        // position.
        const float left = r.glyphs.front().quad.x - float(s_font->GetGlyph(U'H', 32).bearingX);
        EXPECT_NEAR(left, c.left, 1.0f) << int(c.anchor);
        EXPECT_NEAR(r.lines[0].baseline, c.baseline, 1.0f) << int(c.anchor);
    }
}

TEST_F(TextLayoutTest, TruncationDropsLinesBelowTheBoxAndBestFitShrinks) {
    const Font::Metrics metrics = s_font->GetMetrics(32);
    // One step from baseline to baseline, plus the part above the first and the part below the
    // second. The box is one pixel higher, so two lines fit and a third does not.
    const float twoLines = metrics.lineHeight + metrics.ascender - metrics.descender;
    TextSettings s = Box(1000, twoLines + 1);
    TextLayoutResult r = Lay(U"one\ntwo\nthree", s);
    EXPECT_EQ(r.lines.size(), 2u);
    // The count covers the whole text, including the line that was dropped, while lines holds just
    // the kept ones.
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_FALSE(r.fits);
    s.truncate = false;
    r = Lay(U"one\ntwo\nthree", s);
    EXPECT_EQ(r.lines.size(), 3u) << "overflow keeps every line";
    // Baselines are measured up from the bottom of the box, so a negative one lies below it.
    EXPECT_LT(r.lines.back().baseline, 0) << "the last one below the box";

    s = Box(1000, 1);
    EXPECT_TRUE(Lay(U"x", s).lines.empty()) << "a box lower than a line shows nothing when truncating";

    s = Box(300, 60);
    const int small = TextLayout::BestFitSize(*s_font, U"a rather long label", s, 8, 60);
    const int large = TextLayout::BestFitSize(*s_font, U"short", s, 8, 60);
    EXPECT_LT(small, large);
    // Laying the text out at the found size and at one more shows it is the largest that fits. As
    // small is less than large, which is at most 60, small + 1 is still inside the allowed range.
    s.pixelSize = small;
    EXPECT_TRUE(Lay(U"a rather long label", s).fits);
    s.pixelSize = small + 1;
    EXPECT_FALSE(Lay(U"a rather long label", s).fits) << "the largest size that fits";
    EXPECT_EQ(TextLayout::BestFitSize(*s_font, U"far too long for such a tiny box", Box(10, 10), 8, 60), 8)
        << "the minimum when nothing fits";
}

TEST_F(TextLayoutTest, AtlasGrowsWithoutMovingGlyphsAndMissingCodePointsGetABox) {
    // A copy, not a reference, so the comparison below is with the position from before the atlas
    // grew.
    const Font::Glyph first = s_font->GetGlyph(U'Q', 40);
    for (int size = 20; size < 64; size += 4) {
        // Eleven sizes of 58 code points ask for 638 glyphs, enough to push the atlas past 256
        // rows. Size 40 is among them, so Q is also requested again on the way.
        for (char32_t c = U'A'; c <= U'z'; ++c) s_font->GetGlyph(c, size);
    }
    EXPECT_GT(s_font->AtlasHeight(), 256);
    const Font::Glyph again = s_font->GetGlyph(U'Q', 40);
    EXPECT_EQ(again.atlasX, first.atlasX);
    EXPECT_EQ(again.atlasY, first.atlasY);
    // Coverage really sits where the glyph says.
    int inked = 0;
    for (int y = 0; y < again.height; ++y) {
        for (int x = 0; x < again.width; ++x) {
            // The atlas is one array of coverage values stored row by row, so a pixel is at row *
            // width + column. Values above 128 count as ink.
            inked += s_font->AtlasPixels()[std::size_t(again.atlasY + y) * s_font->AtlasWidth() +
                                           again.atlasX + x] > 128;
        }
    }
    // An eighth of the area is a low bar for a letter, 135 pixels for one of 30 x 36, but an empty
    // patch of the atlas fails it.
    EXPECT_GT(inked, again.width * again.height / 8);
    EXPECT_GT(s_font->GetGlyph(U'\U000E0001', 32).width, 0) << "a code point the font lacks draws its box";
}

TEST(FontTest, LoadFailuresSayWhy) {
    std::string error;
    EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // The data comes from memory, so the name serves to identify the font in the error message.
    EXPECT_FALSE(Font::FromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk.ttf", &error));
    EXPECT_NE(error.find("junk.ttf"), std::string::npos) << error;
}

class TextLabelTest : public test::UITest {
protected:
    Text* Label(const std::string& text) {
        Canvas* canvas = MakeCanvas();
        RectTransform* rt =
            test::Element(canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 200}}, "Label");
        Text* label = rt->GetGameObject()->AddComponent<Text>();
        label->SetText(text);
        label->SetFontSize(40);
        return label;
    }
    // Updates the layout and then collects the quads without running a frame; building first would
    // miss changes made since the last update.
    std::size_t Quads() {
        CanvasUpdate::Run();
        UIGeometry geometry;
        CanvasUpdate::BuildGeometry(geometry);
        return geometry.QuadCount();
    }
};

TEST_F(TextLabelTest, AMissingFontIsReportedOnceAndDrawsNothing) {
    gp::test::LogCapture log(LogLevel::ERROR);
    Text* label = Label("Level 1");
    // Asked twice on purpose: an error logged on each update would raise the count checked below.
    EXPECT_EQ(Quads(), 0u);
    EXPECT_EQ(Quads(), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 2) << log.All();  // the asset, then the label, once each
    EXPECT_TRUE(log.Contains("fonts/DejaVuSans.ttf")) << log.All();
    EXPECT_TRUE(log.Contains("Label")) << "names the label: " << log.All();
    EXPECT_EQ(label->GetLayout().glyphs.size(), 0u);
}

TEST_F(TextLabelTest, ALabelLaysOutAtItsScreenSizeWithTheDefaultFont) {
    std::filesystem::create_directories(m_assets.Path() / "fonts");
    // The font goes into the asset folder before the label is made, so it can be found when the
    // label first needs it.
    std::filesystem::copy_file(FONT, m_assets.Path() / Font::DEFAULT_PATH);
    Canvas::SetScreenSizeOverride({540, 960});  // half the reference: 40 units are 20 pixels
    Text* label = Label("Level 12");
    // "Level 12" has eight characters, and the space draws no quad.
    EXPECT_EQ(Quads(), 7u) << "one quad per visible glyph";
    EXPECT_EQ(label->GetPixelSize(), 20);
    label->SetText("Level 123");
    // Nothing but SetText happened in between, so the eighth quad shows that setting the text
    // alone is enough to cause a new layout.
    EXPECT_EQ(Quads(), 8u) << "a changed text is laid out again";
}

}  // namespace
}  // namespace gp::ui

// The rich-text tags a label understands: what is drawn and in which style.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

using gp::ui::Text;

namespace {

// The visible text, with each styled run marked: [b ...], [i ...], [#rrggbb ...].
std::string Styled(const std::string& source) {
    std::vector<Text::RichStyle> styles;
    const std::u32string visible = Text::ParseRichText(gp::ui::DecodeUtf8(source), styles);
    EXPECT_EQ(styles.size(), visible.size());
    std::string out;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        std::string mark;
        if (styles[i].bold) mark += "b";
        if (styles[i].italic) mark += "i";
        if (styles[i].hasColor) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", int(styles[i].color.r * 255 + 0.5f),
                          int(styles[i].color.g * 255 + 0.5f), int(styles[i].color.b * 255 + 0.5f));
            mark += hex;
        }
        out += mark.empty() ? gp::ui::EncodeUtf8(std::u32string(1, visible[i]))
                            : "[" + mark + " " + gp::ui::EncodeUtf8(std::u32string(1, visible[i])) + "]";
    }
    return out;
}

}  // namespace

TEST(RichText, KnownTagsStyleTheirTextAndOthersAreDrawnAsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"a<b>c</b>d", "a[b c]d"},
        {"<i>x</i>", "[i x]"},
        {"<b><i>x</i>y</b>", "[bi x][b y]"},
        {"<color=#ff0000>r</color>g", "[#ff0000 r]g"},
        {"<color=\"blue\">u</color>", "[#0000ff u]"},
        {"<color=#00ff0080>h</color>", "[#00ff00 h]"},
        {"<color=#0f0>x</color>", "<color=#0f0>x</color>"},  // not a colour it knows
        {"<size=40>x</size>", "<size=40>x</size>"},          // not a tag it knows
        {"a </b> b", "a </b> b"},                            // a closing tag with nothing open
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<b>open", "[b o][b p][b e][b n]"},
        {"<b>日本</b>", "[b 日][b 本]"},
    };
    for (const auto& [source, styled] : cases) EXPECT_EQ(Styled(source), styled) << source;
}

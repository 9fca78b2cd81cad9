/*
 * Lays out a label's text and turns the result into quads. Prepare resolves the font, gathers what
 * shapes the layout into a key and rebuilds only when that key changes; Populate draws the kept
 * layout, so it relies on Prepare having run first. The layout is in pixels and the quads are in
 * canvas units, with the scale factor converting between them. ParseRichText yields the code
 * points to lay out and one style for each, which Populate looks up by glyph index. A failed
 * default font is remembered for all labels until ResetDefaultFont.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/Utf8.h"

namespace gp::ui {
namespace {

// Once the default font has failed, labels stop asking for it: every request would log again.
bool s_defaultFontFailed = false;

}  // namespace

void Text::ResetDefaultFont() { s_defaultFontFailed = false; }

// The default font is returned but not stored in m_font, so GetFont still tells whether the label
// has a font of its own.
std::shared_ptr<Font> Text::ResolveFont() {
    if (m_font) return m_font;
    if (s_defaultFontFailed) return nullptr;
    std::shared_ptr<Font> font = Assets::Load<Font>(Font::DEFAULT_PATH);
    if (!font) s_defaultFontFailed = true;
    return font;
}

void Text::Prepare(const Rect& rect, float scaleFactor) {
    std::shared_ptr<Font> font = ResolveFont();
    if (!font) {
        if (!m_missingFontReported) {
            Log::Error(Str(GetPath(), ": no font (\"", Font::DEFAULT_PATH,
                           "\" cannot be loaded), so the label is not drawn"));
            m_missingFontReported = true;
        }
        m_usedFont.reset();
        m_layout = {};
        // The empty key has a null font, which no key built below can have, so the layout is made
        // again as soon as a font turns up.
        m_layoutKey = {};
        return;
    }
    // Everything that can move or resize a glyph has to be in this key, or a change to it would
    // leave the old layout on screen. Colours, outline and shadow are left out because Populate
    // reads them on each call.
    LayoutKey key;
    key.text = m_text;
    key.rich = m_supportRichText;
    key.font = font.get();
    // Rounded to the nearest whole pixel and never below 1: size 15 at a scale of 1.5 is 22.5 and
    // becomes 23.
    key.pixelSize = std::max(1, int(std::lround(float(m_fontSize) * scaleFactor)));
    key.boxWidth = rect.width * scaleFactor;
    key.boxHeight = rect.height * scaleFactor;
    key.alignment = m_alignment;
    key.wrap = m_horizontalOverflow == HorizontalOverflow::WRAP;
    key.truncate = m_verticalOverflow == VerticalOverflow::TRUNCATE;
    key.bestFit = m_resizeTextForBestFit;
    key.bestMin = m_resizeTextMinSize;
    key.bestMax = m_resizeTextMaxSize;
    key.lineSpacing = m_lineSpacing;
    // Held, so the key's font pointer cannot be reused by another font while the layout is kept.
    m_usedFont = font;
    if (key == m_layoutKey) return;
    m_layoutKey = key;

    // Cleared with rich text off as well, since an empty list is what sends Populate down its
    // plain path.
    m_styles.clear();
    const std::u32string codepoints =
        m_supportRichText ? ParseRichText(DecodeUtf8(m_text), m_styles) : DecodeUtf8(m_text);
    TextSettings settings;
    settings.pixelSize = key.pixelSize;
    settings.boxWidth = key.boxWidth;
    settings.boxHeight = key.boxHeight;
    settings.alignment = m_alignment;
    settings.wrap = key.wrap;
    settings.truncate = key.truncate;
    settings.lineSpacing = m_lineSpacing;
    // Best fit replaces the font size altogether. Its limits are scaled like the size, and the
    // upper one is raised to the lower if it falls below it: 10 to 40 at a scale of 1.5 searches
    // 15 to 60 pixels.
    if (m_resizeTextForBestFit) {
        const int lo = std::max(1, int(std::lround(float(m_resizeTextMinSize) * scaleFactor)));
        const int hi = std::max(lo, int(std::lround(float(m_resizeTextMaxSize) * scaleFactor)));
        settings.pixelSize = TextLayout::BestFitSize(*font, codepoints, settings, lo, hi);
    }
    // The size after best fit, from which Populate works out the faux bold shift.
    m_pixelSize = settings.pixelSize;
    m_layout = TextLayout::Build(*font, codepoints, settings);
}

void Text::Populate(const Rect& rect, float scaleFactor, UIGeometry& out) {
    const Font* font = m_usedFont.get();
    // The scale factor divides every position below, so zero or less draws nothing.
    if (!font || m_layout.glyphs.empty() || scaleFactor <= 0) return;
    const UITextureKey key{nullptr, font};
    const Color color = GetDrawColor();
    const float w = float(font->AtlasWidth());
    const float h = float(font->AtlasHeight());
    // Faux bold: the glyph again, a little to the right.
    const float boldOffset = std::max(1.0f, std::round(float(m_pixelSize) / 18.0f)) / scaleFactor;
    // Every glyph moved by `offset`; `flat` (an outline's or a shadow's colour), when given, takes
    // the place of the label's colour and of its rich-text colours.
    const auto glyphs = [&](Vec2 offset, const Color* flat) {
        for (const PlacedGlyph& g : m_layout.glyphs) {
            // Glyph quads are pixels from the rectangle's lower left and are divided back to
            // canvas units; `offset` is in canvas units already.
            const Vec2 min = rect.Min() + offset + g.quad.Min() / scaleFactor;
            const Vec2 max = rect.Min() + offset + g.quad.Max() / scaleFactor;
            // Atlas rows run from the top; texture coordinates from the bottom.
            const Vec2 uvMin(float(g.atlasX) / w, 1.0f - float(g.atlasY + g.height) / h);
            const Vec2 uvMax(float(g.atlasX + g.width) / w, 1.0f - float(g.atlasY) / h);
            if (m_styles.empty()) {
                out.AddRect(min, max, uvMin, uvMax, flat ? *flat : color, key);
                continue;
            }
            // The index is the code point's place in the laid-out text, not in the glyph list,
            // because code points without an image get no glyph. ParseRichText pushes one style
            // per visible code point, so the same index finds the style.
            const RichStyle& style = m_styles[static_cast<std::size_t>(g.index)];
            Color c = color;
            if (style.hasColor) {
                // A tag's colour replaces the label's own red, green and blue but still takes the
                // tint, and the label's alpha is multiplied in so that tagged words fade with the
                // rest.
                const Color tint = GetTint();
                c = Color(style.color.r * tint.r, style.color.g * tint.g, style.color.b * tint.b,
                          style.color.a * tint.a * m_color.a);
            }
            // Comes after the tag colour so that the outline and shadow of a coloured word keep
            // their single colour. Bold and italic still apply below, which keeps these copies the
            // same shape as the glyph they surround.
            if (flat) c = *flat;
            // Italic leans the glyph's top to the right by a fifth of its height.
            const float lean = style.italic ? (max.y - min.y) * 0.2f : 0.0f;
            // Lower left, upper left, upper right, lower right: the order has to match `corners`
            // below.
            const Vec2 uvs[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
            for (int pass = 0; pass < (style.bold ? 2 : 1); ++pass) {
                // The first pass is unshifted. The second moves by 2 pixels at size 36 and by 1
                // pixel at any size below 27, converted to canvas units.
                const float dx = pass * boldOffset;
                const Vec2 corners[4] = {{min.x + dx, min.y},
                                         {min.x + dx + lean, max.y},
                                         {max.x + dx + lean, max.y},
                                         {max.x + dx, min.y}};
                out.AddQuad(corners, uvs, c, key);
            }
        }
    };
    const auto faded = [&](Color c) { return Color(c.r, c.g, c.b, c.a * color.a); };
    // The quads go in from back to front: shadow, outline, then the label itself.
    if (m_shadowColor.a > 0) {
        const Color shadow = faded(m_shadowColor);
        glyphs(m_shadowOffset, &shadow);
    }
    if (m_outlineColor.a > 0 && m_outlineWidth > 0) {
        // Copies round a circle, about one every two pixels of its rim, so wide outlines stay round.
        const Color outline = faded(m_outlineColor);
        const float radiusPixels = m_outlineWidth * scaleFactor;
        // A radius of 4 pixels gives 13 copies, 1 pixel is raised to 8 and 10 pixels is held to
        // 24. Each copy adds the whole label again, so the upper limit bounds the number of quads.
        const int copies = std::clamp(int(std::ceil(radiusPixels * 3.2f)), 8, 24);
        for (int i = 0; i < copies; ++i) {
            const float a = 6.2831853f * float(i) / float(copies);
            // The circle's radius is the width in canvas units, the unit `glyphs` expects;
            // radiusPixels serves only to choose the number of copies.
            glyphs(Vec2(std::cos(a), std::sin(a)) * m_outlineWidth, &outline);
        }
    }
    glyphs(Vec2(0), nullptr);
}

namespace {

// Reads the value of a color tag, either a name or hex digits after '#'. Quotes are dropped and
// ASCII capitals lowered first, so "Red" in quotes matches red. On failure `out` is left as it
// was, and the caller then draws the tag as text.
bool ParseTagColor(std::u32string_view value, Color& out) {
    std::string v;
    for (char32_t c : value) {
        if (c == U'"' || c == U'\'') continue;
        if (c > 0x7F) return false;
        v.push_back(static_cast<char>(c >= U'A' && c <= U'Z' ? c + 32 : c));
    }
    static const std::pair<const char*, Color> NAMED[] = {
        {"red", Color(1, 0, 0)},         {"green", Color(0, 0.5f, 0)},      {"blue", Color(0, 0, 1)},
        {"white", Color(1, 1, 1)},       {"black", Color(0, 0, 0)},         {"yellow", Color(1, 1, 0)},
        {"orange", Color(1, 0.647f, 0)}, {"purple", Color(0.5f, 0, 0.5f)},  {"cyan", Color(0, 1, 1)},
        {"magenta", Color(1, 0, 1)},     {"grey", Color(0.5f, 0.5f, 0.5f)},
    };
    for (const auto& [name, color] : NAMED) {
        if (v == name) {
            out = color;
            return true;
        }
    }
    // Six or eight digits, plus the '#'.
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    // Alpha starts at 255 and keeps that value when only six digits are given.
    unsigned value8[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < v.size(); ++i) {
        const char c = v[i];
        int d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
        if (d < 0) return false;
        // Two digits make one channel. The odd position holds the high half and overwrites the
        // starting value, the even one adds the low half: in #ff8000, positions 3 and 4 set green
        // to 128.
        unsigned& channel = value8[(i - 1) / 2];
        channel = (i % 2 == 1) ? unsigned(d) << 4 : channel | unsigned(d);
    }
    out = Color(value8[0] / 255.0f, value8[1] / 255.0f, value8[2] / 255.0f, value8[3] / 255.0f);
    return true;
}

}  // namespace

// Walks the text once, with a counter each for bold and italic and a stack for colours, so tags of
// different kinds may close in any order. The result and `styles` grow together and stay the same
// length: "a<b>b</b>" gives "ab" with two styles, the second one bold.
std::u32string Text::ParseRichText(std::u32string_view text, std::vector<RichStyle>& styles) {
    std::u32string visible;
    styles.clear();
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'<') {
            // A '<' with no '>' after it is ordinary text.
            const std::size_t close = text.find(U'>', i + 1);
            if (close != std::u32string_view::npos) {
                const std::u32string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color color;
                if (tag == U"b") {
                    ++bold;
                } else if (tag == U"/b" && bold > 0) {
                    --bold;
                } else if (tag == U"i") {
                    ++italic;
                } else if (tag == U"/i" && italic > 0) {
                    --italic;
                } else if (tag.substr(0, 6) == U"color=" && ParseTagColor(tag.substr(6), color)) {
                    colors.push_back(color);
                } else if (tag == U"/color" && !colors.empty()) {
                    colors.pop_back();
                } else {
                    // Only the '<' is added as text in this round. The characters after it are
                    // then read one by one, so a real tag inside is still found: "<x<b>" shows
                    // "<x" and turns bold on.
                    known = false;
                }
                if (known) {
                    // Leaves i on the '>', which the loop's own increment then steps past.
                    i = close;
                    continue;
                }
            }
        }
        visible.push_back(text[i]);
        RichStyle style;
        style.bold = bold > 0;
        style.italic = italic > 0;
        style.hasColor = !colors.empty();
        // The innermost open colour wins, and closing it brings back the one around it.
        if (style.hasColor) style.color = colors.back();
        styles.push_back(style);
    }
    return visible;
}

}  // namespace gp::ui

GP_REFLECT_ENUM(gp::ui::TextAnchor, {{"UPPER_LEFT", gp::ui::TextAnchor::UPPER_LEFT},
                                     {"UPPER_CENTER", gp::ui::TextAnchor::UPPER_CENTER},
                                     {"UPPER_RIGHT", gp::ui::TextAnchor::UPPER_RIGHT},
                                     {"MIDDLE_LEFT", gp::ui::TextAnchor::MIDDLE_LEFT},
                                     {"MIDDLE_CENTER", gp::ui::TextAnchor::MIDDLE_CENTER},
                                     {"MIDDLE_RIGHT", gp::ui::TextAnchor::MIDDLE_RIGHT},
                                     {"LOWER_LEFT", gp::ui::TextAnchor::LOWER_LEFT},
                                     {"LOWER_CENTER", gp::ui::TextAnchor::LOWER_CENTER},
                                     {"LOWER_RIGHT", gp::ui::TextAnchor::LOWER_RIGHT}});
GP_REFLECT_ENUM(gp::ui::Text::HorizontalOverflow, {{"WRAP", gp::ui::Text::HorizontalOverflow::WRAP},
                                                   {"OVERFLOW", gp::ui::Text::HorizontalOverflow::OVERFLOW}});
GP_REFLECT_ENUM(gp::ui::Text::VerticalOverflow, {{"TRUNCATE", gp::ui::Text::VerticalOverflow::TRUNCATE},
                                                 {"OVERFLOW", gp::ui::Text::VerticalOverflow::OVERFLOW}});

// The layout, its key, the styles and the font in use are not registered, as Prepare works them
// out from these fields.
GP_REFLECT(gp::ui::Text) {
    using gp::ui::Text;
    t.Base<gp::ui::Graphic>();
    t.Field("m_text", &Text::m_text);
    t.Field("m_font", &Text::m_font);
    // Zero is within the range; Prepare still lays the text out at 1 pixel or more.
    t.Field("m_fontSize", &Text::m_fontSize).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_alignment", &Text::m_alignment);
    t.Field("m_horizontalOverflow", &Text::m_horizontalOverflow);
    t.Field("m_verticalOverflow", &Text::m_verticalOverflow);
    t.Field("m_lineSpacing", &Text::m_lineSpacing);
    t.Field("m_supportRichText", &Text::m_supportRichText);
    t.Field("m_resizeTextForBestFit", &Text::m_resizeTextForBestFit);
    t.Field("m_resizeTextMinSize", &Text::m_resizeTextMinSize).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_resizeTextMaxSize", &Text::m_resizeTextMaxSize).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_outlineColor", &Text::m_outlineColor);
    t.Field("m_outlineWidth", &Text::m_outlineWidth).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_shadowColor", &Text::m_shadowColor);
    t.Field("m_shadowOffset", &Text::m_shadowOffset);
}

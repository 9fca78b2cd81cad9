#pragma once
// A label: UTF-8 text in a font (the default font when none is set), a size in canvas units, a
// colour and an alignment in its rectangle. Lines wrap at the rectangle's width unless the
// horizontal overflow is OVERFLOW; lines reaching below it are dropped unless the vertical
// overflow is OVERFLOW. With best fit the size shrinks (down to the minimum) until the text fits.
// Glyphs are rasterised at the size they have on screen. A font that cannot be loaded is
// reported once per label, and the label draws nothing.
// An outline (m_outlineWidth canvas units round every glyph, in m_outlineColor) and a drop shadow
// (the glyphs again at m_shadowOffset, in m_shadowColor) keep a label legible over any picture;
// both are off while their colour's alpha is 0, and both fade with the label's own alpha.
//
// With rich text on, the tags <b>, <i> and <color=#RRGGBB[AA]> (or a colour name: red, green,
// blue, white, black, yellow, orange, purple, cyan, magenta, grey) with their closing tags style
// the text they wrap and are not drawn; any other tag, and a closing tag with nothing open, is
// drawn as it is written.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace gp::ui {

class Text : public Graphic {
public:
    // Authored sizes (points) stay within this: each glyph is rendered at the size into an atlas.
    static constexpr int MAX_FONT_SIZE = 1000;

    enum class HorizontalOverflow { WRAP = 0, OVERFLOW = 1 };
    enum class VerticalOverflow { TRUNCATE = 0, OVERFLOW = 1 };

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::shared_ptr<Font>& GetFont() const { return m_font; }
    void SetFont(std::shared_ptr<Font> font) { m_font = std::move(font); }
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    TextAnchor GetAlignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a) { m_alignment = a; }
    HorizontalOverflow GetHorizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalOverflow o) { m_horizontalOverflow = o; }
    VerticalOverflow GetVerticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalOverflow o) { m_verticalOverflow = o; }
    float GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float s) { m_lineSpacing = s; }
    bool GetSupportRichText() const { return m_supportRichText; }
    void SetSupportRichText(bool on) { m_supportRichText = on; }
    bool GetResizeTextForBestFit() const { return m_resizeTextForBestFit; }
    void SetResizeTextForBestFit(bool on) { m_resizeTextForBestFit = on; }
    void SetBestFitRange(int minSize, int maxSize) {
        m_resizeTextMinSize = minSize;
        m_resizeTextMaxSize = maxSize;
    }
    int GetResizeTextMinSize() const { return m_resizeTextMinSize; }
    int GetResizeTextMaxSize() const { return m_resizeTextMaxSize; }

    const Color& GetOutlineColor() const { return m_outlineColor; }
    void SetOutline(Color color, float width) {
        m_outlineColor = color;
        m_outlineWidth = width;
    }
    const Color& GetShadowColor() const { return m_shadowColor; }
    void SetShadow(Color color, Vec2 offset) {
        m_shadowColor = color;
        m_shadowOffset = offset;
    }

    // The font drawn with: the label's own, else the default; null when neither loads.
    std::shared_ptr<Font> ResolveFont();
    // The last layout (pixels, from the rectangle's lower left) and its size in pixels.
    const TextLayoutResult& GetLayout() const { return m_layout; }
    int GetPixelSize() const { return m_pixelSize; }

    void Prepare(const Rect& rect, float scaleFactor) override;
    void Populate(const Rect& rect, float scaleFactor, UIGeometry& out) override;

    // The look of one laid-out code point of a rich text.
    struct RichStyle {
        Color color;
        bool hasColor = false;
        bool bold = false;
        bool italic = false;
    };
    // The text without its tags, and each remaining code point's style.
    static std::u32string ParseRichText(std::u32string_view text, std::vector<RichStyle>& styles);

    // Forgets that the default font failed to load (a new engine run may have it).
    static void ResetDefaultFont();

private:
    GP_REFLECT_ACCESS(Text);

    struct LayoutKey {
        std::string text;
        bool rich = false;
        const Font* font = nullptr;
        int pixelSize = 0;
        float boxWidth = 0, boxHeight = 0;
        TextAnchor alignment = TextAnchor::UPPER_LEFT;
        bool wrap = false, truncate = false, bestFit = false;
        int bestMin = 0, bestMax = 0;
        float lineSpacing = 0;
        bool operator==(const LayoutKey&) const = default;
    };

    std::string m_text;
    std::shared_ptr<Font> m_font;
    int m_fontSize = 14;
    TextAnchor m_alignment = TextAnchor::UPPER_LEFT;
    HorizontalOverflow m_horizontalOverflow = HorizontalOverflow::WRAP;
    VerticalOverflow m_verticalOverflow = VerticalOverflow::TRUNCATE;
    float m_lineSpacing = 1;
    bool m_supportRichText = false;
    bool m_resizeTextForBestFit = false;
    int m_resizeTextMinSize = 10;
    int m_resizeTextMaxSize = 40;
    Color m_outlineColor{0, 0, 0, 0};
    float m_outlineWidth = 0;  // canvas units
    Color m_shadowColor{0, 0, 0, 0};
    Vec2 m_shadowOffset{0, 0};  // canvas units, y up

    LayoutKey m_layoutKey;
    TextLayoutResult m_layout;
    std::vector<RichStyle> m_styles;  // per laid-out code point, rich text only
    std::shared_ptr<Font> m_usedFont;
    int m_pixelSize = 0;
    bool m_missingFontReported = false;
};

}  // namespace gp::ui

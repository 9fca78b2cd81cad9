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
        m_layoutKey = {};
        return;
    }
    LayoutKey key;
    key.text = m_text;
    key.font = font.get();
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

    const std::u32string codepoints = DecodeUtf8(m_text);
    TextSettings settings;
    settings.pixelSize = key.pixelSize;
    settings.boxWidth = key.boxWidth;
    settings.boxHeight = key.boxHeight;
    settings.alignment = m_alignment;
    settings.wrap = key.wrap;
    settings.truncate = key.truncate;
    settings.lineSpacing = m_lineSpacing;
    if (m_resizeTextForBestFit) {
        const int lo = std::max(1, int(std::lround(float(m_resizeTextMinSize) * scaleFactor)));
        const int hi = std::max(lo, int(std::lround(float(m_resizeTextMaxSize) * scaleFactor)));
        settings.pixelSize = TextLayout::BestFitSize(*font, codepoints, settings, lo, hi);
    }
    m_pixelSize = settings.pixelSize;
    m_layout = TextLayout::Build(*font, codepoints, settings);
}

void Text::Populate(const Rect& rect, float scaleFactor, UIGeometry& out) {
    const Font* font = m_usedFont.get();
    if (!font || m_layout.glyphs.empty() || scaleFactor <= 0) return;
    const UITextureKey key{nullptr, font};
    const Color color = GetDrawColor();
    const float w = float(font->AtlasWidth());
    const float h = float(font->AtlasHeight());
    const auto glyphs = [&](Vec2 offset, Color c) {
        for (const PlacedGlyph& g : m_layout.glyphs) {
            const Vec2 min = rect.Min() + offset + g.quad.Min() / scaleFactor;
            const Vec2 max = rect.Min() + offset + g.quad.Max() / scaleFactor;
            // Atlas rows run from the top; texture coordinates from the bottom.
            const Vec2 uvMin(float(g.atlasX) / w, 1.0f - float(g.atlasY + g.height) / h);
            const Vec2 uvMax(float(g.atlasX + g.width) / w, 1.0f - float(g.atlasY) / h);
            out.AddRect(min, max, uvMin, uvMax, c, key);
        }
    };
    const auto faded = [&](Color c) { return Color(c.r, c.g, c.b, c.a * color.a); };
    if (m_shadowColor.a > 0) glyphs(m_shadowOffset, faded(m_shadowColor));
    if (m_outlineColor.a > 0 && m_outlineWidth > 0) {
        // Copies round a circle, about one every two pixels of its rim, so wide outlines stay round.
        const float radiusPixels = m_outlineWidth * scaleFactor;
        const int copies = std::clamp(int(std::ceil(radiusPixels * 3.2f)), 8, 24);
        for (int i = 0; i < copies; ++i) {
            const float a = 6.2831853f * float(i) / float(copies);
            glyphs(Vec2(std::cos(a), std::sin(a)) * m_outlineWidth, faded(m_outlineColor));
        }
    }
    glyphs(Vec2(0), color);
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

GP_REFLECT(gp::ui::Text) {
    using gp::ui::Text;
    t.Base<gp::ui::Graphic>();
    t.Field("m_text", &Text::m_text);
    t.Field("m_font", &Text::m_font);
    t.Field("m_fontSize", &Text::m_fontSize).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_alignment", &Text::m_alignment);
    t.Field("m_horizontalOverflow", &Text::m_horizontalOverflow);
    t.Field("m_verticalOverflow", &Text::m_verticalOverflow);
    t.Field("m_lineSpacing", &Text::m_lineSpacing);
    t.Field("m_resizeTextForBestFit", &Text::m_resizeTextForBestFit);
    t.Field("m_resizeTextMinSize", &Text::m_resizeTextMinSize).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_resizeTextMaxSize", &Text::m_resizeTextMaxSize).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_outlineColor", &Text::m_outlineColor);
    t.Field("m_outlineWidth", &Text::m_outlineWidth).Range(0, Text::MAX_FONT_SIZE);
    t.Field("m_shadowColor", &Text::m_shadowColor);
    t.Field("m_shadowOffset", &Text::m_shadowOffset);
}

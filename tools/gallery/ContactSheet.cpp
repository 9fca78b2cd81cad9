/*
 * Lays the pictures out row by row on an opaque sheet, each halved and with its name centred
 * below. The first tile sets the cell size for the whole sheet, and a picture whose half has
 * another size leaves its cell blank. Blit does no clipping and relies on that check, while
 * DrawLabel clips each pixel because a long name may run off the sheet.
 */
#include "tools/gallery/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace {

constexpr int COLUMNS = 6;
constexpr int PAD = 14;
constexpr int LABEL_HEIGHT = 34;
constexpr int LABEL_PIXELS = 20;
const gp::Color SHEET(0.96f, 0.94f, 0.9f, 1);
const gp::Color INK(0.2f, 0.2f, 0.25f, 1);

// Replaces the target's pixels, alpha included, without blending. The source must fit wholly
// inside `dst` at (x0, y0).
void Blit(gp::Image& dst, const gp::Image& src, int x0, int y0) {
    for (int y = 0; y < src.height; ++y)
        std::copy_n(&src.pixels[std::size_t(y) * src.width * 4], std::size_t(src.width) * 4,
                    &dst.pixels[(std::size_t(y0 + y) * dst.width + x0) * 4]);
}

// The text centred on `centreX`, its baseline at `baseline` (rows from the top).
void DrawLabel(gp::Image& dst, gp::ui::Font& font, const std::string& text, int centreX, int baseline) {
    const std::u32string codepoints = gp::ui::DecodeUtf8(text);
    float width = 0;
    // This pass finds the width for centring, and has also asked for every glyph before the atlas
    // is read.
    for (char32_t c : codepoints) width += font.GetGlyph(c, LABEL_PIXELS).advance;
    float pen = centreX - width * 0.5f;
    const auto& atlas = font.AtlasPixels();
    for (char32_t c : codepoints) {
        const gp::ui::Font::Glyph& g = font.GetGlyph(c, LABEL_PIXELS);
        // Only the drawn position is rounded; `pen` keeps its fraction, so rounding errors do not
        // add up along the text.
        const int left = int(std::lround(pen)) + g.bearingX, top = baseline - g.bearingY;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const int dx = left + x, dy = top + y;
                if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
                const float a = atlas[std::size_t(g.atlasY + y) * font.AtlasWidth() + g.atlasX + x] / 255.0f;
                dst.SetPixel(dx, dy, gp::Color::Lerp(dst.GetPixel(dx, dy), INK, a));
            }
        }
        pen += g.advance;
    }
}

}  // namespace

gp::Image MakeContactSheet(const std::vector<Tile>& tiles, gp::ui::Font& font) {
    if (tiles.empty()) return gp::Image(1, 1, SHEET);
    const int tileWidth = tiles[0].picture.width / 2, tileHeight = tiles[0].picture.height / 2;
    // Rounds up: 7 tiles give (7 + 5) / 6 = 2 rows.
    const int rows = (int(tiles.size()) + COLUMNS - 1) / COLUMNS;
    const int cellWidth = tileWidth + PAD, cellHeight = tileHeight + LABEL_HEIGHT + PAD;
    // Each cell includes the gap to its right and below, so one more PAD supplies the left and top
    // margins.
    gp::Image sheet(COLUMNS * cellWidth + PAD, rows * cellHeight + PAD, SHEET);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int x = PAD + int(i % COLUMNS) * cellWidth, y = PAD + int(i / COLUMNS) * cellHeight;
        gp::Image half = tiles[i].picture.Halved();
        if (half.width != tileWidth || half.height != tileHeight) continue;
        Blit(sheet, half, x, y);
        DrawLabel(sheet, font, tiles[i].name, x + tileWidth / 2, y + tileHeight + LABEL_HEIGHT - 10);
    }
    return sheet;
}

#pragma once
// Lays a run of code points out in a box, in pixels: lines broken at '\n' and, when wrapping, at
// spaces (a word longer than the box is broken between letters), each line aligned, the block
// aligned vertically, lines that do not fit dropped when truncating. Pen positions are whole
// pixels so glyphs land crisp on screen. Pure given the font, so it is testable alone.
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace gp::ui {

struct TextSettings {
    int pixelSize = 14;
    float boxWidth = 0, boxHeight = 0;  // pixels
    TextAnchor alignment = TextAnchor::UPPER_LEFT;
    bool wrap = true;       // break lines that are wider than the box
    bool truncate = true;   // drop lines that reach below the box
    float lineSpacing = 1;  // times the font's line height
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    int index = 0;               // of the code point in the laid-out text
    Rect quad;                   // pixels from the box's lower left corner, y up
    int atlasX = 0, atlasY = 0;  // the bitmap in the font's atlas (rows from the top)
    int width = 0, height = 0;
};

struct TextLine {
    int first = 0, count = 0;  // code points of the source on this line, spaces at a break excluded
    float width = 0;           // pixels, trailing spaces not counted
    float baseline = 0;        // pixels from the box's bottom
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // visible glyphs only (no spaces), in reading order
    std::vector<TextLine> lines;      // the lines kept
    int lineCount = 0;                // lines before truncation
    float width = 0;                  // widest kept line, pixels
    float height = 0;                 // kept lines from the first's top to the last's bottom
    bool fits = true;                 // nothing was cut off and no line is wider than the box
};

class TextLayout {
public:
    static TextLayoutResult Build(Font& font, std::u32string_view text, const TextSettings& settings);
    // The largest size in [minSize, maxSize] whose layout fits the box; minSize when none does.
    static int BestFitSize(Font& font, std::u32string_view text, TextSettings settings, int minSize,
                           int maxSize);
};

}  // namespace gp::ui

/*
 * Breaks text into lines and places its glyphs in a box, in pixels with y running up from the
 * box's lower edge. Build takes line spans from BreakLines, drops lines from the end when
 * truncating, aligns what is left and emits a quad for each glyph that has an image. BestFitSize
 * runs Build at one size after another and goes by its `fits` result. Measure gives both steps
 * their widths, from the font's glyphs and kerning at one size.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace gp::ui {
namespace {

// Slack for comparisons of pixel sizes that went through float arithmetic.
constexpr float EPSILON = 0.5f;

struct Measure {
    Font& font;
    std::u32string_view text;
    int size;

    // Includes the kerning against the character before, so it suits characters inside a line;
    // callers use the bare glyph advance for the first one.
    float Advance(int i) const {
        float a = font.GetGlyph(text[i], size).advance;
        if (i > 0 && text[i - 1] != U'\n') a += font.GetKerning(text[i - 1], text[i], size);
        return a;
    }
    // Width of [first, end) without trailing spaces; kerning against the character before `first`
    // is not counted, as the line starts there.
    float Width(int first, int end) const {
        while (end > first && text[end - 1] == U' ') --end;
        float w = 0;
        for (int i = first; i < end; ++i) w += i == first ? font.GetGlyph(text[i], size).advance : Advance(i);
        return w;
    }
};

// A half-open range of code point indices. The '\n' that ends a line belongs to no span.
struct Span {
    int first, end;
};

// Fills each line until a character would cross the box width, then goes back to the last run of
// spaces. A '\n' at the very end still opens a line: "ab\n" gives two spans, the second one empty.
std::vector<Span> BreakLines(const Measure& m, const TextSettings& s) {
    std::vector<Span> lines;
    const int n = int(m.text.size());
    int i = 0;
    for (;;) {
        const int start = i;
        float pen = 0;
        int lastSpace = -1;  // first space of the latest run of spaces on this line
        int j = start;
        bool wrapped = false;
        for (; j < n && m.text[j] != U'\n'; ++j) {
            const char32_t c = m.text[j];
            const float advance = j == start ? m.font.GetGlyph(c, m.size).advance : m.Advance(j);
            // Spaces may run past the edge, and the first character stays whatever its width. Each
            // wrapped line thus takes at least one character, so the loop ends even in a box
            // narrower than a glyph.
            if (s.wrap && c != U' ' && j > start && pen + advance > s.boxWidth + EPSILON) {
                wrapped = true;
                break;
            }
            if (c == U' ' && (j == start || m.text[j - 1] != U' ')) lastSpace = j;
            pen += advance;
        }
        if (!wrapped) {
            lines.push_back({start, j});
            if (j >= n) break;
            i = j + 1;  // past the '\n'
        } else if (lastSpace > start) {
            // The line ends before the run of spaces and the next begins after it, so the gap
            // shows on neither.
            lines.push_back({start, lastSpace});
            i = lastSpace;
            while (i < n && m.text[i] == U' ') ++i;
        } else {
            // With no spaces, or only leading ones, the word itself is cut where it would
            // overflow.
            lines.push_back({start, j});
            i = j;
        }
    }
    return lines;
}

}  // namespace

TextLayoutResult TextLayout::Build(Font& font, std::u32string_view text, const TextSettings& s) {
    TextLayoutResult out;
    if (text.empty() || s.pixelSize <= 0) return out;
    const Measure m{font, text, s.pixelSize};
    const Font::Metrics metrics = font.GetMetrics(s.pixelSize);
    const float lineHeight = metrics.lineHeight * s.lineSpacing;
    const float glyphHeight = metrics.ascender - metrics.descender;

    const std::vector<Span> spans = BreakLines(m, s);
    out.lineCount = int(spans.size());
    const auto blockHeight = [&](int lines) {
        // The last line counts its glyph height only: three lines with a line height of 20 and a
        // glyph height of 18 take 58.
        return lines <= 0 ? 0.0f : float(lines - 1) * lineHeight + glyphHeight;
    };
    int kept = out.lineCount;
    if (s.truncate) {
        while (kept > 0 && blockHeight(kept) > s.boxHeight + EPSILON) --kept;
    }
    out.height = blockHeight(kept);
    // Dropped lines count as not fitting, so best fit does not accept a size that only fits
    // through truncation.
    out.fits = kept == out.lineCount && blockHeight(out.lineCount) <= s.boxHeight + EPSILON;

    // The top edge of the text block. In a box 100 high, a block of 40 has its top at 100, 70 or
    // 40 for the upper, middle and lower anchors.
    const float top = s.boxHeight - (s.boxHeight - out.height) * (1.0f - VerticalFraction(s.alignment));
    for (int l = 0; l < kept; ++l) {
        const Span& span = spans[l];
        TextLine line;
        line.first = span.first;
        line.count = span.end - span.first;
        line.width = m.Width(span.first, span.end);
        line.baseline = std::round(top - metrics.ascender - float(l) * lineHeight);
        out.width = std::max(out.width, line.width);
        if (line.width > s.boxWidth + EPSILON) out.fits = false;

        float pen = std::round((s.boxWidth - line.width) * HorizontalFraction(s.alignment));
        for (int i = span.first; i < span.end; ++i) {
            if (i > span.first) pen += font.GetKerning(text[i - 1], text[i], s.pixelSize);
            const Font::Glyph& g = font.GetGlyph(text[i], s.pixelSize);
            if (g.width > 0 && g.height > 0) {
                PlacedGlyph p;
                p.codepoint = text[i];
                p.index = i;
                // Only the placed position is rounded. The pen keeps its fraction, so rounding
                // errors do not add up along the line.
                p.quad = Rect(std::round(pen + float(g.bearingX)),
                              line.baseline + float(g.bearingY - g.height), float(g.width), float(g.height));
                p.atlasX = g.atlasX;
                p.atlasY = g.atlasY;
                p.width = g.width;
                p.height = g.height;
                out.glyphs.push_back(p);
            }
            pen += g.advance;
        }
        out.lines.push_back(line);
    }
    return out;
}

// Binary search for the largest size that fits, which takes it that sizes below a fitting one fit
// too. For 10 to 40 it tries 25 first, then 33 or 17. If none fits, the result is the minimum.
int TextLayout::BestFitSize(Font& font, std::u32string_view text, TextSettings settings, int minSize,
                            int maxSize) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    int best = minSize;
    int lo = minSize, hi = maxSize;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        settings.pixelSize = mid;
        if (Build(font, text, settings).fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace gp::ui

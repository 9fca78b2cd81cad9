/*
 * Appends the last second's frame statistics to the UI geometry as a dark plate with glyph quads
 * over it. The font and the finished layout live in one shared state, so a frame in the same
 * second at the same screen size only emits quads again. Release drops that state, and the next
 * Append loads and lays out afresh.
 */
#include "engine/ui/StatsOverlay.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/FrameStats.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIGeometry.h"

namespace gp::ui {
namespace {

struct State {
    std::shared_ptr<Font> font;
    bool fontMissing = false;
    // Starts at -1 so that second 0 already counts as a change and gets its layout.
    long long seconds = -1;
    Vec2 screen{0, 0};
    TextLayoutResult layout;
};

State& S() {
    static State s;
    return s;
}

// Widens each char to one code point without decoding UTF-8, so the text must be ASCII.
std::u32string Ascii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

}  // namespace

void StatsOverlay::Append(UIGeometry& geometry, Vec2 screen) {
    if (!FrameStats::Enabled()) return;
    State& s = S();
    if (!s.font && !s.fontMissing) {
        s.font = Assets::Load<Font>(Font::DEFAULT_PATH);
        // Remembers a failed load, which would otherwise be tried again every frame until Release.
        s.fontMissing = !s.font;
    }
    if (!s.font) return;
    // A height of 1080 gives 14; below 900 it stays at 11.
    const int pixelSize = std::max(11, int(screen.y / 75));
    if (s.seconds != FrameStats::Seconds() || s.screen != screen) {
        s.seconds = FrameStats::Seconds();
        s.screen = screen;
        std::string text =
            FrameStats::Seconds() == 0 ? "measuring..." : FrameStats::Describe(FrameStats::LastSecond());
        // Two lines: the totals, then the split.
        if (const std::size_t colon = text.find(": "); colon != std::string::npos) {
            text = text.substr(0, colon) + "\n" + text.substr(colon + 2);
        }
        TextSettings settings;
        settings.pixelSize = pixelSize;
        settings.boxWidth = screen.x - 2 * float(pixelSize);
        settings.boxHeight = float(pixelSize) * 4;
        s.layout = TextLayout::Build(*s.font, Ascii(text), settings);
    }
    // The layout box hangs from the top left corner; the text sits at its top, on a dark plate.
    const float pad = float(pixelSize) * 0.4f, boxHeight = float(pixelSize) * 4;
    const Vec2 box(2 * pad, screen.y - 2 * pad - boxHeight);
    const float top = box.y + boxHeight;
    geometry.SetTransform(Mat4(1));
    geometry.AddRect({box.x - pad, top - s.layout.height - pad}, {box.x + s.layout.width + pad, top + pad},
                     {0, 0}, {1, 1}, Color(0, 0, 0, 0.6f), {});
    const UITextureKey key{nullptr, s.font.get()};
    const float w = float(s.font->AtlasWidth()), h = float(s.font->AtlasHeight());
    for (const PlacedGlyph& g : s.layout.glyphs) {
        // Atlas rows count down from the top while v runs up: in an atlas 256 high, a glyph 20
        // high at row 10 spans v from 1 - 30/256 to 1 - 10/256.
        const Vec2 uvMin(float(g.atlasX) / w, 1.0f - float(g.atlasY + g.height) / h);
        const Vec2 uvMax(float(g.atlasX + g.width) / w, 1.0f - float(g.atlasY) / h);
        geometry.AddRect(box + g.quad.Min(), box + g.quad.Max(), uvMin, uvMax, Color(1, 1, 1, 1), key);
    }
}

void StatsOverlay::Release() { S() = State{}; }

}  // namespace gp::ui

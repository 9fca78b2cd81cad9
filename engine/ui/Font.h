#pragma once
// A TrueType / OpenType font through FreeType, with its glyphs rasterised on first use into one
// coverage atlas shared by every size. Sizes are in whole pixels; metrics come back in pixels.
// Fonts are assets: Assets::Load<Font>("fonts/DejaVuSans.ttf"). Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gp::ui {

class Font {
public:
    // Pixels at a given size, y up from the baseline.
    struct Metrics {
        float ascender = 0;    // top of the tallest glyphs above the baseline
        float descender = 0;   // bottom of the lowest glyphs, negative below the baseline
        float lineHeight = 0;  // baseline to baseline
    };

    struct Glyph {
        float advance = 0;  // pen movement, pixels
        int bearingX = 0;   // left edge of the bitmap from the pen
        int bearingY = 0;   // top edge of the bitmap above the baseline
        int width = 0, height = 0;
        int atlasX = 0, atlasY = 0;  // top left of the bitmap in the atlas, rows from the top
    };

    // Null, with the reason in *error, when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, std::string* error = nullptr);
    static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> data, std::string name,
                                            std::string* error = nullptr);
    // The font a label uses when it names none.
    static constexpr const char* DEFAULT_PATH = "fonts/DejaVuSans.ttf";

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return m_name; }
    // Unique among all fonts made in this process, so caches keyed by a font's address can tell a
    // new font from one that died at the same address.
    std::uint64_t Serial() const { return m_serial; }
    Metrics GetMetrics(int pixelSize);
    // Rasterises the glyph into the atlas the first time it is asked for at that size. A code
    // point the font lacks gives the font's missing-glyph box.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    // Pen adjustment between two neighbours, pixels (usually negative or 0).
    float GetKerning(char32_t left, char32_t right, int pixelSize);

    // Coverage 0..255, AtlasWidth() * AtlasHeight() bytes, rows from the top. The atlas only grows
    // (more rows at the bottom), so a glyph's pixel position never changes; the revision counts
    // changes for whoever uploads it.
    int AtlasWidth() const { return m_atlasWidth; }
    int AtlasHeight() const { return m_atlasHeight; }
    const std::vector<std::uint8_t>& AtlasPixels() const { return m_atlas; }
    std::uint64_t AtlasRevision() const { return m_atlasRevision; }

    static constexpr int ATLAS_WIDTH = 1024;
    static constexpr int MAX_ATLAS_HEIGHT = 4096;

private:
    Font() = default;
    bool SetSize(int pixelSize);
    bool Reserve(int width, int height, int* x, int* y);

    std::string m_name;
    std::uint64_t m_serial = 0;
    std::vector<std::uint8_t> m_data;  // FreeType reads the face from here for its whole life
    void* m_face = nullptr;            // FT_Face
    int m_currentSize = 0;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;  // (size << 32 | code point)
    std::vector<std::uint8_t> m_atlas;
    int m_atlasWidth = ATLAS_WIDTH;
    int m_atlasHeight = 0;
    // Shelf packing: glyphs go left to right along the current shelf.
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    std::uint64_t m_atlasRevision = 0;
    bool m_atlasFullReported = false;
};

}  // namespace gp::ui

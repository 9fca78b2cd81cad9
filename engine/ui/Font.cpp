/*
 * Turns font files into glyph bitmaps packed in one growing atlas, plus the metrics and kerning
 * needed to place text. Load reads the bytes and hands them to FromMemory, which opens the
 * FreeType face that later calls share. The face has one active size, so every query goes through
 * SetSize before it reads anything. GetGlyph looks in its cache first; on a miss it renders, asks
 * Reserve for a free spot and copies the coverage in.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/scene/Assets.h"

namespace gp::ui {
namespace {

// Empty pixels kept around each glyph so filtering never picks up a neighbour.
constexpr int PADDING = 1;
// Doubling from 256 passes through 512, 1024 and 2048 and lands exactly on MAX_ATLAS_HEIGHT, 4096.
constexpr int FIRST_ATLAS_HEIGHT = 256;

// Initialised on the first call and shared by all fonts. A failure is kept too: it is logged once,
// and each later call returns null without trying again.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType could not be initialised; text is not drawn");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return library;
}

FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

// FreeType gives these values in 1/64 pixel, so 96 becomes 1.5.
float FromFixed(FT_Pos v) { return float(v) / 64.0f; }

// Runs during static initialisation, so the loader is registered as a side effect of setting the
// flag; the flag's value carries no information.
const bool s_loaderRegistered = [] {
    Assets::RegisterLoader<Font>([](const std::string& path) -> std::shared_ptr<Font> {
        std::string error;
        auto font = Font::Load(Assets::Resolve(path), &error);
        if (!font) Log::Error(Str("font \"", path, "\": ", error));
        return font;
    });
    return true;
}();

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, std::string* error) {
    std::string bytes;
    if (!Files::ReadBounded(path, Files::MAX_ASSET_FILE_BYTES, &bytes, error)) return nullptr;
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    return FromMemory(std::move(data), path.filename().string(), error);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> data, std::string name, std::string* error) {
    FT_Library library = Library();
    if (!library) {
        if (error) *error = "FreeType is not available";
        return nullptr;
    }
    static std::uint64_t s_serial = 0;
    std::shared_ptr<Font> font(new Font());
    font->m_serial = ++s_serial;
    font->m_name = std::move(name);
    // The bytes must be in their final place before the face is opened, because FreeType keeps the
    // pointer instead of copying them.
    font->m_data = std::move(data);
    FT_Face face = nullptr;
    if (font->m_data.empty() ||
        FT_New_Memory_Face(library, font->m_data.data(), FT_Long(font->m_data.size()), 0, &face) != 0) {
        if (error) *error = font->m_name + " is not a font FreeType can read";
        return nullptr;
    }
    // Stored before the scalable check, so that an early return below still releases the face
    // through the destructor.
    font->m_face = face;
    if (!FT_IS_SCALABLE(face)) {
        if (error) *error = font->m_name + " is a bitmap font; only scalable fonts are supported";
        return nullptr;
    }
    return font;
}

Font::~Font() {
    // The destructor body runs before the members are destroyed, so m_data is still alive while
    // FreeType closes the face.
    if (m_face) FT_Done_Face(Face(m_face));
}

// Skips the FreeType call when the size is already active. On failure m_currentSize keeps its old
// value.
bool Font::SetSize(int pixelSize) {
    if (pixelSize == m_currentSize) return true;
    if (FT_Set_Pixel_Sizes(Face(m_face), 0, FT_UInt(pixelSize)) != 0) return false;
    m_currentSize = pixelSize;
    return true;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
    Metrics m;
    if (pixelSize <= 0 || !SetSize(pixelSize)) return m;
    const FT_Size_Metrics& s = Face(m_face)->size->metrics;
    m.ascender = FromFixed(s.ascender);
    m.descender = FromFixed(s.descender);
    m.lineHeight = FromFixed(s.height);
    return m;
}

float Font::GetKerning(char32_t left, char32_t right, int pixelSize) {
    FT_Face face = Face(m_face);
    if (!FT_HAS_KERNING(face) || pixelSize <= 0 || !SetSize(pixelSize)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return FromFixed(delta.x);
}

// Finds room for a bitmap plus one pixel of padding on its left and top. With m_shelfX at 1000, a
// 30 pixel wide glyph needs 31, passes 1024 and opens a new shelf below the tallest glyph of the
// current one. Returns false when the glyph is wider than the atlas or the height limit is
// reached.
bool Font::Reserve(int width, int height, int* x, int* y) {
    const int w = width + PADDING;
    const int h = height + PADDING;
    if (w > m_atlasWidth) return false;
    if (m_shelfX + w > m_atlasWidth) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    int needed = m_shelfY + std::max(m_shelfHeight, h);
    if (needed > m_atlasHeight) {
        int grown = std::max(m_atlasHeight, FIRST_ATLAS_HEIGHT);
        while (grown < needed) grown *= 2;
        if (grown > MAX_ATLAS_HEIGHT) return false;
        // The width never changes, so old rows keep their offsets and the new ones are appended as
        // zero coverage.
        m_atlas.resize(std::size_t(m_atlasWidth) * grown, 0);
        m_atlasHeight = grown;
    }
    *x = m_shelfX + PADDING;
    *y = m_shelfY + PADDING;
    m_shelfX += w;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
    // The size fills the high half and the code point the low half: size 16 with 'A' (0x41) gives
    // 0x1000000041.
    const std::uint64_t key = (std::uint64_t(std::uint32_t(pixelSize)) << 32) | std::uint32_t(codepoint);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    Glyph& g = m_glyphs[key];  // stays empty (nothing drawn, no advance) if anything below fails
    if (pixelSize <= 0 || !SetSize(pixelSize)) return g;
    FT_Face face = Face(m_face);
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return g;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.advance = FromFixed(slot->advance.x);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    // A space ends here: it has an advance but no pixels, so it takes no atlas room.
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    int x = 0, y = 0;
    if (!Reserve(int(bitmap.width), int(bitmap.rows), &x, &y)) {
        if (!m_atlasFullReported) {
            Log::Warning(Str("font ", m_name, ": the glyph atlas is full; further glyphs are not drawn"));
            m_atlasFullReported = true;
        }
        return g;
    }
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Rows are copied one at a time because the pitch, the byte step between source rows, can
        // differ from the width.
        const unsigned char* src = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::memcpy(&m_atlas[std::size_t(y + int(row)) * m_atlasWidth + x], src, bitmap.width);
    }
    g.width = int(bitmap.width);
    g.height = int(bitmap.rows);
    g.atlasX = x;
    g.atlasY = y;
    ++m_atlasRevision;
    return g;
}

}  // namespace gp::ui

/*
 * Opens an SVG through librsvg and turns drawings of it into RGBA images. The handle is the
 * object's one piece of state: Open sets it and the destructor releases it. The three drawing
 * methods differ in the librsvg call they hand to Render, which makes a fresh cairo surface, runs
 * the call, converts the pixels and reports errors. A failed drawing gives an empty optional, with
 * the reason in `error` when that is not null.
 */
#include "tools/artbake/SvgDocument.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace artbake {

namespace {

RsvgHandle* HandleOf(void* h) { return static_cast<RsvgHandle*>(h); }

// Takes over the error: the text is copied before the GError is freed, so the caller must not
// touch it afterwards.
std::string TakeMessage(GError* e) {
    std::string message = e ? e->message : "unknown error";
    if (e) g_error_free(e);
    return message;
}

// Draws with `draw` onto a transparent ARGB surface and returns its pixels with straight alpha.
template <class Draw>
std::optional<gp::Image> Render(int width, int height, std::string* error, Draw draw) {
    // Cairo answers a bad size with a surface in an error state, not with null, so the status is
    // read after drawing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    GError* e = nullptr;
    const bool ok = draw(cr, &e);
    cairo_destroy(cr);
    // Pending drawing has to reach the pixel memory before it is read directly below.
    cairo_surface_flush(surface);
    std::optional<gp::Image> out;
    if (!ok) {
        if (error) *error = TakeMessage(e);
    } else if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
    } else {
        gp::Image img;
        img.width = width;
        img.height = height;
        img.pixels.resize(std::size_t(width) * height * 4);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Row length in bytes as cairo chose it, which may be more than width * 4.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < width; ++x) {
                // Cairo keeps premultiplied ARGB in native-endian words.
                const std::uint32_t p = row[x];
                const unsigned a = p >> 24;
                unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                // Alpha 0 has no colour to recover and 255 needs no change. Adding a / 2 rounds to
                // nearest: r = 64 at a = 128 gives (16320 + 64) / 128 = 128.
                if (a > 0 && a < 255) {
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
                std::uint8_t* o = &img.pixels[(std::size_t(y) * width + x) * 4];
                // A channel larger than its alpha comes out above 255 and would wrap in a byte:
                // 101 at alpha 100 gives 258, stored as 255 instead of 2.
                o[0] = std::uint8_t(r > 255 ? 255 : r);
                o[1] = std::uint8_t(g > 255 ? 255 : g);
                o[2] = std::uint8_t(b > 255 ? 255 : b);
                o[3] = std::uint8_t(a);
            }
        }
        out = std::move(img);
    }
    // The surface owns `data`, so it goes only after the copy; success and both failures all pass
    // here.
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace

std::unique_ptr<SvgDocument> SvgDocument::Open(const std::filesystem::path& file, std::string* error) {
    GError* e = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &e);
    if (!h) {
        if (error) *error = file.string() + ": " + TakeMessage(e);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From the next line on, the document
    // owns the handle.
    std::unique_ptr<SvgDocument> doc(new SvgDocument());
    doc->m_handle = h;
    return doc;
}

SvgDocument::~SvgDocument() {
    if (m_handle) g_object_unref(HandleOf(m_handle));
}

bool SvgDocument::ViewBox(double* width, double* height) const {
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w, h;
    RsvgRectangle box;
    rsvg_handle_get_intrinsic_dimensions(HandleOf(m_handle), &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                         &box);
    // The width and height attributes are not used as a substitute, and the outputs stay untouched
    // on false.
    if (!hasViewBox) return false;
    *width = box.width;
    *height = box.height;
    return true;
}

bool SvgDocument::Has(const std::string& id) const {
    return rsvg_handle_has_sub(HandleOf(m_handle), id.c_str());
}

std::optional<gp::Image> SvgDocument::RenderLayer(const std::string& id, int width, int height,
                                                  std::string* error) const {
    // The viewport places the whole document, not the element, so layers rendered at one size line
    // up pixel for pixel.
    return Render(width, height, error, [&](cairo_t* cr, GError** e) {
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        return rsvg_handle_render_layer(HandleOf(m_handle), cr, id.c_str(), &viewport, e) != FALSE;
    });
}

std::optional<gp::Image> SvgDocument::RenderDocument(int width, int height, std::string* error) const {
    return Render(width, height, error, [&](cairo_t* cr, GError** e) {
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        return rsvg_handle_render_document(HandleOf(m_handle), cr, &viewport, e) != FALSE;
    });
}

std::optional<gp::Image> SvgDocument::RenderElement(const std::string& id, int width, int height,
                                                    std::string* error) const {
    // Here the viewport is what the element itself is fitted into, so its place in the document is
    // lost.
    return Render(width, height, error, [&](cairo_t* cr, GError** e) {
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        return rsvg_handle_render_element(HandleOf(m_handle), cr, id.c_str(), &viewport, e) != FALSE;
    });
}

}  // namespace artbake

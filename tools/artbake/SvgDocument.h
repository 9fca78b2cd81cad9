#pragma once
// An SVG picture opened with librsvg, whose groups are drawn one at a time with cairo.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace artbake {

class SvgDocument {
public:
    // Null, with librsvg's reason in *error, when the file cannot be read as SVG.
    static std::unique_ptr<SvgDocument> Open(const std::filesystem::path& file, std::string* error);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // The view box's size; false when the document has none.
    bool ViewBox(double* width, double* height) const;
    // Whether an element with this id ("#layer0") exists.
    bool Has(const std::string& id) const;
    // The element as it lies in the document, the whole view box filling width x height pixels.
    std::optional<gp::Image> RenderLayer(const std::string& id, int width, int height,
                                         std::string* error) const;
    // The whole document, its view box filling width x height pixels.
    std::optional<gp::Image> RenderDocument(int width, int height, std::string* error) const;
    // The element alone, scaled to fill width x height (for colour swatches).
    std::optional<gp::Image> RenderElement(const std::string& id, int width, int height,
                                           std::string* error) const;

private:
    SvgDocument() = default;
    void* m_handle = nullptr;  // RsvgHandle
};

}  // namespace artbake

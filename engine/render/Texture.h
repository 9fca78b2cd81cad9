#pragma once
// A 2D RGBA texture. It keeps its pixels, so it uploads itself on first use and again in a new GL
// context. Texture coordinate (0, 0) is the bottom left of the picture.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace gp {

class RenderTarget;

class Texture {
public:
    enum class Filter { NEAREST, LINEAR, MIPMAP };
    enum class Wrap { REPEAT, CLAMP };

    explicit Texture(Image image, std::string name = "");
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Null (and a log line) when the file cannot be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& path);

    // What was drawn into `target` (its colour), for shaders to read; it has no pixels of its own
    // and is as large as the target.
    static std::shared_ptr<Texture> OfRenderTarget(std::shared_ptr<RenderTarget> target, std::string name);

    // Shared defaults that shaders fall back to when a material leaves a slot empty.
    static const std::shared_ptr<Texture>& White();
    static const std::shared_ptr<Texture>& Black();
    static const std::shared_ptr<Texture>& FlatNormal();

    const std::string& Name() const { return m_name; }
    int Width() const;
    int Height() const;
    const Image& Pixels() const { return m_image; }
    void SetPixels(Image image);

    void SetFilter(Filter filter);
    void SetWrap(Wrap wrap);

    // Binds to the given texture unit, uploading first if needed.
    void Bind(int unit) const;

private:
    void Upload() const;

    std::string m_name;
    Image m_image;
    Filter m_filter = Filter::MIPMAP;
    Wrap m_wrap = Wrap::REPEAT;
    mutable unsigned m_handle = 0;
    mutable std::uint64_t m_generation = 0;
    mutable bool m_dirty = true;
    std::shared_ptr<RenderTarget> m_target;
};

}  // namespace gp

/*
 * Keeps a picture in main memory and turns it into an OpenGL texture only when it is bound. The
 * setters store new pixels or settings and raise m_dirty; Bind then calls Upload if that flag is
 * set, if there is no handle yet, or if the device generation has changed. A texture made over a
 * render target takes neither step: its size and its GL texture come straight from the target.
 * Binding needs a current GL context, while building a texture or changing its settings does not.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/render/RenderTarget.h"

namespace gp {

Texture::Texture(Image image, std::string name) : m_name(std::move(name)), m_image(std::move(image)) {}

// After a context change the old number may name somebody else's texture in the new context, so
// the handle is deleted only while the device exists and the generation still matches.
Texture::~Texture() {
    if (m_handle && GraphicsDevice::IsAvailable() && m_generation == GraphicsDevice::Generation())
        glDeleteTextures(1, &m_handle);
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
    std::string error;
    auto image = Image::LoadPng(path, &error);
    if (!image) {
        Log::Error(Str("texture: ", error));
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(*image), path.stem().string());
}

// The texture shares ownership of the target, so the target lives at least as long as the texture
// does.
std::shared_ptr<Texture> Texture::OfRenderTarget(std::shared_ptr<RenderTarget> target, std::string name) {
    auto texture = std::make_shared<Texture>(Image{}, std::move(name));
    texture->m_target = std::move(target);
    return texture;
}

int Texture::Width() const { return m_target ? m_target->Width() : m_image.width; }
int Texture::Height() const { return m_target ? m_target->Height() : m_image.height; }

const std::shared_ptr<Texture>& Texture::White() {
    static auto t = std::make_shared<Texture>(Image(1, 1, Color::White()), "white");
    return t;
}

const std::shared_ptr<Texture>& Texture::Black() {
    static auto t = std::make_shared<Texture>(Image(1, 1, Color::Black()), "black");
    return t;
}

// Shaders commonly decode a normal as 2c - 1, which turns (0.5, 0.5, 1) into about (0, 0, 1):
// straight out of the surface.
const std::shared_ptr<Texture>& Texture::FlatNormal() {
    static auto t = std::make_shared<Texture>(Image(1, 1, Color(0.5f, 0.5f, 1.0f, 1.0f)), "flat normal");
    return t;
}

// The GL handle is kept; the next Upload gives it new storage, so the new image may differ in
// size.
void Texture::SetPixels(Image image) {
    m_image = std::move(image);
    m_dirty = true;
}

void Texture::SetFilter(Filter filter) {
    if (filter == m_filter) return;  // no upload again for the same settings
    m_filter = filter;
    m_dirty = true;
}

void Texture::SetWrap(Wrap wrap) {
    if (wrap == m_wrap) return;
    m_wrap = wrap;
    m_dirty = true;
}

// Leaves the texture bound to the active unit, which Bind counts on. It can be const because the
// handle, generation and dirty flag are mutable.
void Texture::Upload() const {
    if (m_generation != GraphicsDevice::Generation()) {
        m_handle = 0;  // died with its context
        m_generation = GraphicsDevice::Generation();
    }
    if (!m_handle) glGenTextures(1, &m_handle);
    glBindTexture(GL_TEXTURE_2D, m_handle);
    // GL's first row is v = 0, the bottom of the picture; the image's first row is its top.
    const int w = m_image.width, h = m_image.height;
    std::vector<std::uint8_t> flipped(m_image.pixels.size());
    // Copies whole rows of 4-byte pixels in reverse order: with h = 3, row 0 comes from row 2, row
    // 1 from itself and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[std::size_t(y) * w * 4], &m_image.pixels[std::size_t(h - 1 - y) * w * 4],
                    std::size_t(w) * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    const GLint wrap = m_wrap == Wrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    if (m_filter == Filter::NEAREST) minFilter = magFilter = GL_NEAREST;
    // The smaller levels are built from level 0, so this has to follow glTexImage2D. Without them
    // a mipmap filter would leave the texture incomplete. Magnifying uses no mip levels, so
    // magFilter stays linear.
    if (m_filter == Filter::MIPMAP) {
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    m_dirty = false;
}

void Texture::Bind(int unit) const {
    // glBindTexture acts on the active unit, so the unit is selected before any path below binds.
    glActiveTexture(GL_TEXTURE0 + unit);
    if (m_target) {
        glBindTexture(GL_TEXTURE_2D, m_target->ColorTexture());
        return;
    }
    if (m_dirty || m_generation != GraphicsDevice::Generation() || !m_handle) {
        Upload();
    } else {
        glBindTexture(GL_TEXTURE_2D, m_handle);
    }
}

}  // namespace gp

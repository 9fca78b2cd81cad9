/*
 * Owns a framebuffer with a colour texture and a depth buffer, built lazily. Resize only records
 * the wanted size; Bind compares it with the size last built and makes the GL objects again when
 * they differ. The device generation tells whether the stored GL names still belong to the current
 * context.
 */
#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/GraphicsDevice.h"

namespace gp {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    // Names from an earlier context are only forgotten: in the present context the same numbers
    // could belong to other objects.
    if (m_fbo && GraphicsDevice::IsAvailable() && m_generation == GraphicsDevice::Generation()) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteTextures(1, &m_color);
        glDeleteRenderbuffers(1, &m_depth);
    }
    m_fbo = m_color = m_depth = 0;
}

void RenderTarget::Resize(int width, int height) {
    m_width = width;
    m_height = height;
}

bool RenderTarget::Bind() {
    if (!GraphicsDevice::IsAvailable() || m_width <= 0 || m_height <= 0) return false;
    // Must come before the size check. Once the new generation is stored, Release would take
    // leftover names for live ones and delete them.
    if (m_generation != GraphicsDevice::Generation()) {
        m_fbo = m_color = m_depth = 0;
        m_generation = GraphicsDevice::Generation();
    }
    // Built at 800x600 and then resized to 1024x768, the target drops its objects here and the
    // block below makes new ones.
    if (m_fbo && (m_builtWidth != m_width || m_builtHeight != m_height)) Release();
    if (!m_fbo) {
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glGenTextures(1, &m_color);
        glBindTexture(GL_TEXTURE_2D, m_color);
        const bool floats = m_format == ColorFormat::RGBA32F;
        glTexImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA8, m_width, m_height, 0, GL_RGBA,
                     floats ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        const GLint filter = floats ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error(
                Str("render target ", m_width, "x", m_height, " is incomplete (0x", std::hex, status, ")"));
            // Zeroes the names, so the next Bind tries to build again.
            Release();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        m_builtWidth = m_width;
        m_builtHeight = m_height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    return true;
}

unsigned RenderTarget::ColorTexture() const {
    return m_generation == GraphicsDevice::Generation() ? m_color : 0;
}

Image RenderTarget::ReadPixels() {
    if (!Bind()) return {};
    Image image;
    image.width = m_width;
    image.height = m_height;
    std::vector<std::uint8_t> raw(std::size_t(m_width) * m_height * 4);
    // Keeps rows tightly packed to fit `raw`; an alignment of 8 would pad a 3-pixel row from 12 to
    // 16 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    image.pixels.resize(raw.size());
    const std::size_t row = std::size_t(m_width) * 4;
    // GL returns the bottom row first, so rows are swapped over: with a height of 3, row 0 is
    // copied from raw row 2.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&image.pixels[std::size_t(y) * row], &raw[std::size_t(m_height - 1 - y) * row], row);
    return image;
}

}  // namespace gp

#pragma once
// An offscreen framebuffer: a colour texture (RGBA8, or four floats a texel for data that shaders
// read back exactly) and a depth buffer. Frames are drawn here, then copied to the window;
// screenshots read it back.
#include <cstdint>

#include "engine/render/Image.h"

namespace gp {

class RenderTarget {
public:
    enum class ColorFormat { RGBA8, RGBA32F };

    RenderTarget() = default;
    RenderTarget(int width, int height) : m_width(width), m_height(height) {}
    explicit RenderTarget(ColorFormat format) : m_format(format) {}
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Resize(int width, int height);

    // Binds as the framebuffer to draw into, creating it if needed; false without GL or when it
    // cannot be made.
    bool Bind();
    unsigned Framebuffer() const { return m_fbo; }
    // The colour texture's name for sampling (filtered NEAREST for RGBA32F); 0 before the first
    // Bind in this context.
    unsigned ColorTexture() const;
    ColorFormat Format() const { return m_format; }
    // The pixels, rows from the top.
    Image ReadPixels();

private:
    void Release();

    ColorFormat m_format = ColorFormat::RGBA8;
    int m_width = 0, m_height = 0;
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    int m_builtWidth = 0, m_builtHeight = 0;
    std::uint64_t m_generation = 0;
};

}  // namespace gp

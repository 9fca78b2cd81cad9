#pragma once
// An offscreen framebuffer: RGBA8 colour and a depth buffer. Frames are drawn here, then copied to
// the window; screenshots read it back.
#include <cstdint>

#include "engine/render/Image.h"

namespace gp {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(int width, int height) : m_width(width), m_height(height) {}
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
    // The pixels, rows from the top.
    Image ReadPixels();

private:
    void Release();

    int m_width = 0, m_height = 0;
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    int m_builtWidth = 0, m_builtHeight = 0;
    std::uint64_t m_generation = 0;
};

}  // namespace gp

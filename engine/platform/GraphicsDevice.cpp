/*
 * Tracks the GL context through the window's two notifications and describes it on request.
 */
#include "engine/platform/GraphicsDevice.h"

#include <epoxy/gl.h>

namespace gp {
namespace {

bool s_available = false;
std::uint64_t s_generation = 0;

}  // namespace

bool GraphicsDevice::IsAvailable() { return s_available; }
std::uint64_t GraphicsDevice::Generation() { return s_generation; }

void GraphicsDevice::NotifyContextCreated() {
    // Both notifications advance the count: the first context is generation 1, its loss makes 2
    // and the next context 3, so generations never repeat between contexts.
    ++s_generation;
    s_available = true;
}

void GraphicsDevice::NotifyContextDestroyed() {
    ++s_generation;
    s_available = false;
}

std::string GraphicsDevice::Description() {
    if (!s_available) return {};
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + " / " + text(GL_VERSION);
}

}  // namespace gp

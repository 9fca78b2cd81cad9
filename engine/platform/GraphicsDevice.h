#pragma once
// Whether a GL context is current, and which one. GPU objects (meshes, textures, programs) remember
// the generation they were made in: after the context goes away their names are dead, so they
// neither delete them nor use them, and they rebuild themselves in the next context.
#include <cstdint>
#include <string>

namespace gp {

class GraphicsDevice {
public:
    static bool IsAvailable();
    static std::uint64_t Generation();

    // The window calls these around the life of its context.
    static void NotifyContextCreated();
    static void NotifyContextDestroyed();

    // "llvmpipe (LLVM 15.0.6, 256 bits) / 4.5 (Core Profile) Mesa 22.3.6"; empty without a context.
    static std::string Description();
};

}  // namespace gp

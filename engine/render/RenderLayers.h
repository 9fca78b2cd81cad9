#pragma once
// Culling masks over the named render layers (the names and numbers live in scene/Layers).
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace gp {

class RenderLayers {
public:
    static constexpr std::uint32_t EVERYTHING = 0xFFFFFFFFu;

    static std::uint32_t Mask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
    // Mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace gp

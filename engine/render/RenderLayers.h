#pragma once
// Named render layers (0 to 31). Objects carry a layer index; a camera draws the layers in its
// culling mask. "Default", "TransparentFX", "Ignore Raycast", "Water", "UI" and "Sparkles" exist
// from the start; more can be added by name.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gp {

class RenderLayers {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int UI = 5;
    static constexpr int SPARKLES = 8;
    static constexpr std::uint32_t EVERYTHING = 0xFFFFFFFFu;

    // -1 for a name that is not defined.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    // The index of `name`, defining it in the first free slot if needed; -1 when all are taken.
    static int Define(std::string_view name);

    static std::uint32_t Mask(int layer) { return layer >= 0 && layer < COUNT ? 1u << layer : 0u; }
    // Mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace gp

#include "engine/render/RenderLayers.h"

#include <array>

namespace gp {
namespace {

std::array<std::string, RenderLayers::COUNT>& Names() {
    static std::array<std::string, RenderLayers::COUNT> names = [] {
        std::array<std::string, RenderLayers::COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[RenderLayers::UI] = "UI";
        n[RenderLayers::SPARKLES] = "Sparkles";
        return n;
    }();
    return names;
}

}  // namespace

int RenderLayers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < COUNT; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

std::string RenderLayers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return Names()[std::size_t(layer)];
}

int RenderLayers::Define(std::string_view name) {
    if (name.empty()) return -1;
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    // The first eight slots are the built-in range, as in the authoring tools.
    for (int i = 9; i < COUNT; ++i) {
        if (names[std::size_t(i)].empty()) {
            names[std::size_t(i)] = std::string(name);
            return i;
        }
    }
    return -1;
}

std::uint32_t RenderLayers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) mask |= Mask(NameToLayer(n));
    return mask;
}

}  // namespace gp

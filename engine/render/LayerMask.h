#pragma once
// A set of render layers, one bit per layer. Authored as a number, as "Everything" / "Nothing",
// or as a list of layer names.
#include <cstdint>

#include "engine/render/RenderLayers.h"

namespace gp {

struct LayerMask {
    std::uint32_t value = RenderLayers::EVERYTHING;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t v) : value(v) {}  // NOLINT: masks read as their bits
    bool Contains(int layer) const { return (value & RenderLayers::Mask(layer)) != 0; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace gp

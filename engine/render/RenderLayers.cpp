/*
 * Builds a culling mask by OR-ing one bit per name, so repeated names change nothing.
 */
#include "engine/render/RenderLayers.h"

#include "engine/scene/Layers.h"

namespace gp {

std::uint32_t RenderLayers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) mask |= Mask(Layers::NameToLayer(n));
    return mask;
}

}  // namespace gp

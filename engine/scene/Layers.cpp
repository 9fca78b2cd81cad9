/*
 * Keeps one process-wide table of layer names, indexed by layer number, in which an empty string
 * marks a number without a name.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace gp {
namespace {

std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Sparkles";
        return n;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    for (int i = 0; i < COUNT; ++i) {
        // Skipping unnamed entries makes an empty search name give -1 instead of matching the
        // first gap.
        if (!n[i].empty() && n[i] == name) return i;
    }
    return -1;
}

int Layers::Define(std::string_view name) {
    if (int l = NameToLayer(name); l >= 0) return l;
    auto& n = Names();
    // The search starts just past the last built-in, 8, so the first new name gets 9 and the next
    // 10.
    for (int i = 9; i < COUNT; ++i) {
        if (n[i].empty()) {
            n[i] = std::string(name);
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return Names()[layer];
}

}  // namespace gp

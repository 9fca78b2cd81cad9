#pragma once
// Named render layers (0 to 31). A few are built in; others are given the next free number the
// first time a name is used.
#include <string>
#include <string_view>

namespace gp {

class Layers {
public:
    static constexpr int DEFAULT = 0;
    static constexpr int UI = 5;
    static constexpr int SPARKLES = 8;
    static constexpr int COUNT = 32;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Finds the layer or gives the name a free number; -1 when all 32 are taken.
    static int Define(std::string_view name);
    static std::string LayerToName(int layer);
};

}  // namespace gp

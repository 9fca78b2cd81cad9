#pragma once
// The authored list of palettes, handed out per level in a cycle.
#include <memory>
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "game/art/SimplePaletteScriptable.h"

class SimplePaletteManager : public LMCore::Utils::MonoSingleton<SimplePaletteManager> {
public:
    // The palette at levelIndex modulo the list's length; throws gp::IndexError when the list is
    // empty (or for a negative index).
    virtual std::shared_ptr<SimplePaletteScriptable> GetPaletteForLevel(int levelIndex) const;

protected:
    void Init() override {}

    std::vector<std::shared_ptr<SimplePaletteScriptable>> m_palettes;
    GP_REFLECT_ACCESS(SimplePaletteManager);
};

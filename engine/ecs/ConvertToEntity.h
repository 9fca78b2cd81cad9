#pragma once
// Marks a scene object whose tree becomes entities of the default world when its scene loads.
// The object is then destroyed, or kept beside its entities (for objects that go on living in the
// scene, such as ones whose entity links back to their transform).
//
//   { "type": "ConvertToEntity", "fields": { "m_conversionMode": "CONVERT_AND_DESTROY" } }
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class ConvertToEntity final : public Behaviour {
public:
    enum class Mode { CONVERT_AND_DESTROY = 0, CONVERT_AND_INJECT_GAME_OBJECT = 1 };

    Mode GetConversionMode() const { return m_conversionMode; }
    void SetConversionMode(Mode mode) { m_conversionMode = mode; }

private:
    Mode m_conversionMode = Mode::CONVERT_AND_DESTROY;
    GP_REFLECT_ACCESS(ConvertToEntity);
};

}  // namespace gp

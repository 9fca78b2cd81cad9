#include "game/art/ArtLayer.h"

#include "engine/reflect/Reflect.h"
#include "game/art/Level.h"

void ArtLayer::Awake() {
    m_level = GetComponentInParent<Level>();
    m_level->RegisterLayer(this);
}

GP_REFLECT(ArtLayer) { t.Base<gp::Behaviour>(); }

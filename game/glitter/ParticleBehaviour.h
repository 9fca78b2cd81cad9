#pragma once
// Makes its object's entity a flying glitter body that stays linked to the object's transform.
#include "engine/ecs/ConversionCallbacks.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class ParticleBehaviour : public gp::Behaviour, public gp::IConvertToEntity {
public:
    gp::Ref<gp::GameObject> GlitterPrefab;  // authored; the conversion does not use it

    void Convert(gp::Entity entity, gp::EntityStore& store, gp::ConversionContext& context) override;
};

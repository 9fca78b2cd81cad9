#pragma once
// An authoring behaviour whose conversion adds nothing.
#include "engine/ecs/ConversionCallbacks.h"
#include "engine/scene/Behaviour.h"

class PlayerToEntityConversion : public gp::Behaviour, public gp::IConvertToEntity {
public:
    float healthValue = 1.0f;

    void Convert(gp::Entity, gp::EntityStore&, gp::ConversionContext&) override {}
};

/*
 * Reflects one field of its own, healthValue, on top of gp::Behaviour.
 */
#include "game/glitter/PlayerToEntityConversion.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(PlayerToEntityConversion) {
    t.Base<gp::Behaviour>();
    t.Field("healthValue", &PlayerToEntityConversion::healthValue);
}

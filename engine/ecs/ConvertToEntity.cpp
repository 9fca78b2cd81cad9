/*
 * Registers the conversion mode and its two enum names with reflection, on top of the Behaviour
 * base, so that authored data can name them.
 */
#include "engine/ecs/ConvertToEntity.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT_ENUM(gp::ConvertToEntity::Mode,
                {{"CONVERT_AND_DESTROY", gp::ConvertToEntity::Mode::CONVERT_AND_DESTROY},
                 {"CONVERT_AND_INJECT_GAME_OBJECT",
                  gp::ConvertToEntity::Mode::CONVERT_AND_INJECT_GAME_OBJECT}});

GP_REFLECT(gp::ConvertToEntity) {
    t.Base<gp::Behaviour>();
    t.Field("m_conversionMode", &gp::ConvertToEntity::m_conversionMode);
}

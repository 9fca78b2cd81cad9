/*
 * Registers the base and the three authored references with reflection; the header's
 * GP_REFLECT_ACCESS opens the private members to it.
 */
#include "core/UI/CoreUIInterface.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMCore::UI::CoreUIInterface) {
    t.Base<gp::Behaviour>();
    t.Field("m_popUpInfoTemplate", &LMCore::UI::CoreUIInterface::m_popUpInfoTemplate);
    t.Field("m_popUpForceConnectionTemplate", &LMCore::UI::CoreUIInterface::m_popUpForceConnectionTemplate);
    t.Field("m_canvas", &LMCore::UI::CoreUIInterface::m_canvas);
}

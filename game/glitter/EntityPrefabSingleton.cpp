/*
 * Reflects only the base class; the template list is not a field.
 */
#include "game/glitter/EntityPrefabSingleton.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(EntityPrefabSingleton) { t.Base<LMCore::Utils::BaseBehaviour>(); }

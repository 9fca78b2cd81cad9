/*
 * Registers the marker with reflection under its base, adding no fields.
 */
#include "game/art/SphereCheckSpawner.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(SphereCheckSpawner) { t.Base<gp::Behaviour>(); }

/*
 * Registers the marker with reflection; it adds no fields of its own.
 */
#include "gameplay_template/Helpers/MatchBoxCollider.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMGameplay::MatchBoxCollider) { t.Base<gp::Behaviour>(); }

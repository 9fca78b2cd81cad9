/*
 * Registers SaveDataInterface with the engine's reflection, naming gp::Behaviour as its base.
 */
#include "core/SaveData/SaveDataInterface.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMCore::SaveData::SaveDataInterface) { t.Base<gp::Behaviour>(); }

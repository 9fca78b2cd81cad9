/*
 * Names BaseBehaviour as the reflected base, passing over the MonoSingleton template between them.
 */
#include "core/Utils/SequenceRunner.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMCore::Utils::SequenceRunner) { t.Base<LMCore::Utils::BaseBehaviour>(); }

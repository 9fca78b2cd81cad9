/*
 * Registers the stack with reflection, naming BaseBehaviour as base rather than the template
 * between.
 */
#include "ui/LMUserInterface/ScreenManager.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMUserInterface::ScreenManager) { t.Base<LMCore::Utils::BaseBehaviour>(); }

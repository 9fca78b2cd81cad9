/*
 * Registers the game's screen stack with BaseBehaviour as its reflected base, passing over the
 * templates between.
 */
#include "ui/ScreenManager.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(UI::ScreenManager) { t.Base<LMCore::Utils::BaseBehaviour>(); }

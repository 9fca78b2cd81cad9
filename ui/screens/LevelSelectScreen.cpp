/*
 * Registers the screen with UI::Screen as its base, which supplies the back handling.
 */
#include "ui/screens/LevelSelectScreen.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LevelSelectScreen) { t.Base<UI::Screen>(); }

/*
 * Registers the screen with reflection and sends its pop request to the library's own stack, not
 * the game's.
 */
#include "ui/LMUserInterface/Screen.h"

#include "engine/reflect/Reflect.h"
#include "ui/LMUserInterface/ScreenManager.h"

GP_REFLECT(LMUserInterface::Screen) { t.Base<UI::StackScreen>(); }

namespace LMUserInterface {

void Screen::PopTopScreen() { gp::Ref<ScreenManager>(ScreenManager::Instance())->PopScreen(); }

}  // namespace LMUserInterface

#pragma once
// The template UI library's screen: the root behaviour of its screen resources, on the library's
// own stack.
#include "ui/StackScreen.h"

namespace LMUserInterface {

class Screen : public UI::StackScreen {
protected:
    void PopTopScreen() override;
};

}  // namespace LMUserInterface

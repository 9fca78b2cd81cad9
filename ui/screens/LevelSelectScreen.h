#pragma once
// The level-select screen: a layout only, with no behaviour of its own.
#include "ui/Screen.h"

class LevelSelectScreen : public UI::Screen {};

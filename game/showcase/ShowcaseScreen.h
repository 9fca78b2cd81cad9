#pragma once
// The screen of the showcase scene: a label and a button that opens the core's information pop-up.
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "ui/Screen.h"

class ShowcaseScreen : public UI::Screen {
public:
    void OnInfoPressed();

    gp::ui::Button* GetInfoButton() const { return m_infoButton.Get(); }

private:
    GP_REFLECT_ACCESS(ShowcaseScreen);

    gp::Ref<gp::ui::Button> m_infoButton;
    std::string m_infoText;  // the pop-up's body; empty keeps the pop-up's own
};

#pragma once
// The behaviour on the root of every screen resource; the game's screens derive from it. Its two
// handlers are meant for the screen's controls (a back button, a click on the black backdrop) and
// both take the top screen off the stack.
#include "core/UI/UIAnimator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ui/ScreenID.h"

namespace UI {

class Screen : public gp::Behaviour {
public:
    virtual void OnBackPressed();
    virtual void OnBlackClicked();

    ScreenID GetScreenID() const { return m_screenID; }

protected:
    GP_REFLECT_ACCESS(Screen);

    // Authored on the resource.
    ScreenID m_screenID = ScreenID::NONE;
    gp::Ref<LMCore::UI::UIAnimator> m_uiAnimator;  // for derived screens
};

}  // namespace UI

#pragma once
// The behaviour on the root of every screen resource of the game's stack (ScreenManager); the
// game's screens derive from it.
#include "core/UI/UIAnimator.h"
#include "engine/scene/Ref.h"
#include "ui/ScreenID.h"
#include "ui/StackScreen.h"

namespace UI {

class Screen : public StackScreen {
public:
    ScreenID GetScreenID() const { return m_screenID; }

protected:
    GP_REFLECT_ACCESS(Screen);
    void PopTopScreen() override;

    // Authored on the resource.
    ScreenID m_screenID = ScreenID::NONE;
    gp::Ref<LMCore::UI::UIAnimator> m_uiAnimator;  // for derived screens
};

}  // namespace UI

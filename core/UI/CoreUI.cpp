/*
 * Opens the information pop-up and finds the game's canvas by asking the delegate anew on each
 * call, so a delegate that has gone is met with a warning or a null.
 */
#include "core/UI/CoreUI.h"

#include "core/Debugging/Debugger.h"
#include "core/UI/PopUpInfo.h"

namespace LMCore::UI {

using Debugging::Debugger;
using Debugging::DebugSystems;

CoreUI::CoreUI(IDelegate* del) : m_delegate(del) {}

CoreUI::IDelegate* CoreUI::GetDelegate() const { return m_delegate.Get(); }

void CoreUI::ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText) {
    IDelegate* del = GetDelegate();
    gp::GameObject* popUpTemplate = del ? del->GetPopUpInfoTemplate() : nullptr;
    if (!popUpTemplate) {
        Debugger::LogWarning(DebugSystems::UI, "no info pop-up template is set; the pop-up is not shown");
        return;
    }
    // The instance exists and holds the callback before Init runs, so Init only has to replace the
    // text.
    if (PopUpInfo* popUp = PopUpBase::ShowPopup<PopUpInfo>(popUpTemplate, std::move(closedCallback))) {
        popUp->Init(overrideBodyText);
    } else {
        Debugger::LogWarning(DebugSystems::UI, "the info pop-up template has no PopUpInfo on its root");
    }
}

gp::ui::Canvas* CoreUI::GetCanvas() const {
    IDelegate* del = GetDelegate();
    return del ? del->GetCanvas() : nullptr;
}

}  // namespace LMCore::UI

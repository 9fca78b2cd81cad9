#include "core/UI/CoreUI.h"

#include "core/Debugging/Debugger.h"

namespace LMCore::UI {

using Debugging::Debugger;
using Debugging::DebugSystems;

CoreUI::CoreUI(IDelegate* del) : m_delegate(del) {
    if (auto* component = dynamic_cast<gp::Component*>(del)) {
        m_delegateComponent = component;
        m_delegateIsComponent = true;
    }
}

CoreUI::IDelegate* CoreUI::GetDelegate() const {
    if (m_delegateIsComponent && !m_delegateComponent) return nullptr;
    return m_delegate;
}

void CoreUI::ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText) {
    IDelegate* del = GetDelegate();
    gp::GameObject* popUpTemplate = del ? del->GetPopUpInfoTemplate() : nullptr;
    if (!popUpTemplate) {
        Debugger::LogWarning(DebugSystems::UI, "no info pop-up template is set; the pop-up is not shown");
        return;
    }
    // The pop-up base opens the template here (on GetCanvas(), with the body text and the closed
    // callback); until it exists the request is only logged.
    (void)closedCallback;
    (void)overrideBodyText;
    Debugger::LogWarning(DebugSystems::UI, "info pop-ups cannot be opened yet; the pop-up is not shown");
}

gp::ui::Canvas* CoreUI::GetCanvas() const {
    IDelegate* del = GetDelegate();
    return del ? del->GetCanvas() : nullptr;
}

}  // namespace LMCore::UI

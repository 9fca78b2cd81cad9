#pragma once
// The core's own UI: the information pop-up and access to the game's UI canvas, both supplied by
// the project through its delegate (CoreUIInterface on the start-up object).
#include <functional>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/InterfaceRef.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"

namespace LMCore::UI {

class CoreUI {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Prefab templates of the pop-ups; none when not authored.
        virtual gp::GameObject* GetPopUpInfoTemplate() const = 0;
        virtual gp::GameObject* GetPopUpForceConnectionTemplate() const = 0;
        // The game's root UI canvas; none when not authored.
        virtual gp::ui::Canvas* GetCanvas() const = 0;
    };

    // `del` may be null. When it is a component, CoreUI stops using it once it is destroyed.
    explicit CoreUI(IDelegate* del);

    // Opens the information pop-up on the canvas, with `overrideBodyText` as its body when not
    // empty; `closedCallback` runs when it closes. Without a template it logs a warning and
    // calls nothing.
    void ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText = {});
    gp::ui::Canvas* GetCanvas() const;

    // The delegate, or null when there is none or it has been destroyed.
    IDelegate* GetDelegate() const;

private:
    gp::InterfaceRef<IDelegate> m_delegate;
};

}  // namespace LMCore::UI

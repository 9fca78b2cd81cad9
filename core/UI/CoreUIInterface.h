#pragma once
// The project's side of the core UI, authored on the start-up object: the pop-up templates (prefab
// references) and the game's root UI canvas.
#include "core/UI/CoreUI.h"
#include "engine/scene/Behaviour.h"

namespace LMCore::UI {

class CoreUIInterface : public gp::Behaviour, public CoreUI::IDelegate {
public:
    gp::GameObject* GetPopUpInfoTemplate() const override { return m_popUpInfoTemplate.Get(); }
    gp::GameObject* GetPopUpForceConnectionTemplate() const override {
        return m_popUpForceConnectionTemplate.Get();
    }
    gp::ui::Canvas* GetCanvas() const override { return m_canvas.Get(); }

private:
    GP_REFLECT_ACCESS(CoreUIInterface);
    gp::Ref<gp::GameObject> m_popUpInfoTemplate;
    // Never shown: playing needs no connection.
    gp::Ref<gp::GameObject> m_popUpForceConnectionTemplate;
    gp::Ref<gp::ui::Canvas> m_canvas;
};

}  // namespace LMCore::UI

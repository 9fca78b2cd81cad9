/*
 * Runs the click list on a pointer click, unless the button is inactive, disabled or set
 * non-interactable.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Reflect.h"

namespace gp::ui {

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsActiveAndEnabled() || !m_interactable) return;
    m_onClick.Invoke();
}

}  // namespace gp::ui

GP_REFLECT(gp::ui::Button) {
    using gp::ui::Button;
    t.Base<gp::ui::Selectable>();
    t.Field("m_onClick", &Button::m_onClick);
}

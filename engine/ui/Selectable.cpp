/*
 * Turns pointer events and the interactable flag into a tint on a graphic. Presses, releases,
 * disabling and flag changes update the state first and then call RefreshLook, which works the
 * tint out afresh from the flags and the colour block. The reflection blocks at the end register
 * the authored fields; the pressed flag is runtime state and is not among them.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace gp::ui {
namespace {

// Alpha is scaled along with the colour: 0.5 on opaque white gives (0.5, 0.5, 0.5, 0.5).
Color Scaled(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

}  // namespace

void Selectable::SetInteractable(bool on) {
    m_interactable = on;
    // Cleared so that a control switched off in the middle of a press does not look pressed when
    // it is switched on again.
    if (!on) m_pressed = false;
    RefreshLook();
}

Graphic* Selectable::GetTargetGraphic() const {
    if (Graphic* g = m_targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) { m_targetGraphic = graphic; }

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!m_interactable) return;
    m_pressed = true;
    EventSystem::SetSelectedGameObject(GetGameObject());
    RefreshLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    m_pressed = false;
    RefreshLook();
}

void Selectable::OnDisable() {
    m_pressed = false;
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* target = GetTargetGraphic();
    if (!target) return;
    Color tint = m_colors.m_normalColor;
    // Disabled is tested first, so it wins over pressed.
    if (!m_interactable)
        tint = m_colors.m_disabledColor;
    else if (m_pressed)
        tint = m_colors.m_pressedColor;
    target->SetTint(Scaled(tint, m_colors.m_colorMultiplier));
}

}  // namespace gp::ui

GP_REFLECT(gp::ui::ColorBlock) {
    using gp::ui::ColorBlock;
    t.Field("m_normalColor", &ColorBlock::m_normalColor);
    t.Field("m_pressedColor", &ColorBlock::m_pressedColor);
    t.Field("m_disabledColor", &ColorBlock::m_disabledColor);
    t.Field("m_colorMultiplier", &ColorBlock::m_colorMultiplier);
}

GP_REFLECT(gp::ui::Selectable) {
    using gp::ui::Selectable;
    t.Base<gp::Behaviour>();
    t.Field("m_interactable", &Selectable::m_interactable);
    t.Field("m_targetGraphic", &Selectable::m_targetGraphic);
    t.Field("m_colors", &Selectable::m_colors);
}

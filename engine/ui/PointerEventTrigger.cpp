/*
 * Forwards pointer down and up to two authored event lists; the event data is not passed on, so
 * the called methods get no position or button.
 */
#include "engine/ui/PointerEventTrigger.h"

#include "engine/reflect/Reflect.h"

namespace gp::ui {

void PointerEventTrigger::OnPointerDown(const PointerEventData&) { m_onPointerDown.Invoke(); }

void PointerEventTrigger::OnPointerUp(const PointerEventData&) { m_onPointerUp.Invoke(); }

}  // namespace gp::ui

GP_REFLECT(gp::ui::PointerEventTrigger) {
    using gp::ui::PointerEventTrigger;
    t.Base<gp::Behaviour>();
    t.Field("m_onPointerDown", &PointerEventTrigger::m_onPointerDown);
    t.Field("m_onPointerUp", &PointerEventTrigger::m_onPointerUp);
}

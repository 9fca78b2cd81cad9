/*
 * Passes both pointer callbacks to one class-level event, so subscribers learn the press type but
 * not which area was touched or where.
 */
#include "game/interaction/TouchArea.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT_ENUM(TouchArea::PressType,
                {{"DOWN", TouchArea::PressType::DOWN}, {"UP", TouchArea::PressType::UP}});

GP_REFLECT(TouchArea) { t.Base<gp::Behaviour>(); }

void TouchArea::OnPointerDown(const gp::ui::PointerEventData&) { SendInputEvent(PressType::DOWN); }

void TouchArea::OnPointerUp(const gp::ui::PointerEventData&) { SendInputEvent(PressType::UP); }

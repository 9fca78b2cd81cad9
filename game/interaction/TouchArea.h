#pragma once
// A UI element that announces pointer-down and pointer-up on it to everyone subscribed to the
// class-level event Input (subscriptions are lock-free and may come from any thread).
#include <cstdint>

#include "engine/base/MulticastEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerHandlers.h"

class TouchArea : public gp::Behaviour, public gp::ui::IPointerDownHandler, public gp::ui::IPointerUpHandler {
public:
    enum class PressType : std::int32_t { DOWN = 0, UP = 1 };

    static inline gp::MulticastEvent<PressType> Input;

    static void SendInputEvent(PressType press) { Input.Raise(press); }

    void OnPointerDown(const gp::ui::PointerEventData& eventData) override;
    void OnPointerUp(const gp::ui::PointerEventData& eventData) override;
};

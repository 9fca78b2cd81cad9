#pragma once
// Pointer events on UI elements. A behaviour implements the ones it wants next to Behaviour:
//
//   class TouchArea : public gp::Behaviour, public gp::ui::IPointerDownHandler { ... };
//
// Down goes to the topmost element under the pointer, or the nearest parent that handles it; up
// goes to the object that took the down, wherever the pointer is then; click follows up when the
// element under the pointer at release leads to that same object. Only behaviours that are
// active and enabled receive events.
namespace gp::ui {

struct PointerEventData;

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace gp::ui

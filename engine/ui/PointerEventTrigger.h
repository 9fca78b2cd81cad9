#pragma once
// Authored calls for the pointer going down and up on a UI element: the tap area of a screen that
// must react in the frame of the press (the UI's pointer events are dispatched before any per-frame
// hook), where a button would only click at the release.
//
//   { "type": "PointerEventTrigger", "fields": { "m_onPointerDown": [
//       { "target": {"ref": 1}, "component": "GameScreen", "method": "OnScreenTap" } ] } }
//
// It needs a raycast target (an Image, possibly fully transparent) on its object or a child.
#include "engine/scene/Behaviour.h"
#include "engine/scene/EventList.h"
#include "engine/ui/PointerHandlers.h"

namespace gp::ui {

class PointerEventTrigger : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    EventList& OnPointerDownList() { return m_onPointerDown; }
    EventList& OnPointerUpList() { return m_onPointerUp; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

private:
    GP_REFLECT_ACCESS(PointerEventTrigger);
    EventList m_onPointerDown;
    EventList m_onPointerUp;
};

}  // namespace gp::ui

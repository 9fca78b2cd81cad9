#pragma once
// A selectable that calls its click list (authored calls, then code listeners) when a press on it
// is released on it. Non-interactable buttons do not click.
#include "engine/scene/EventList.h"
#include "engine/ui/Selectable.h"

namespace gp::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    EventList& OnClick() { return m_onClick; }

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    GP_REFLECT_ACCESS(Button);

    EventList m_onClick;
};

}  // namespace gp::ui

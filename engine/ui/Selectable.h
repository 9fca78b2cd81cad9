#pragma once
// A control the player can press: it has an interactable flag and shows normal, pressed and
// disabled looks by tinting its target graphic (the graphic on its own object when none is set).
// Pressing an interactable one makes it the event system's selected object. A non-interactable
// one still takes the pointer (elements behind it get nothing) but neither changes look nor
// reacts.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/PointerHandlers.h"

namespace gp::ui {

class Graphic;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool on);
    Graphic* GetTargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& GetColors() const { return m_colors; }
    void SetColors(const ColorBlock& colors) { m_colors = colors; }
    bool IsPressed() const { return m_pressed; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnDisable() override;

    // Puts the tint of the current state on the target graphic (the layout pass does this every
    // frame, so a change of the flag shows at the next draw).
    void RefreshLook();

protected:
    GP_REFLECT_ACCESS(Selectable);

    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    ColorBlock m_colors;
    bool m_pressed = false;
};

}  // namespace gp::ui

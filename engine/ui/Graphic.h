#pragma once
// Base of everything a canvas draws: a colour, whether pointer hits land on it, and its geometry
// in its own space (canvas units, origin at the pivot of its rectangle). The tint is a runtime
// multiplier (buttons show pressed and disabled through it) and is not authored.
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Rect.h"

namespace gp::ui {

class UIGeometry;

class Graphic : public Behaviour {
public:
    const Color& GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool IsRaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }
    const Color& GetTint() const { return m_tint; }
    void SetTint(Color c) { m_tint = c; }
    // Colour times tint: what the vertices get.
    Color GetDrawColor() const;

    // Drawing, in two passes over every graphic of the frame: Prepare may fill shared resources
    // (glyph atlases), Populate then adds the quads. `rect` is the element's rectangle and
    // `scaleFactor` screen pixels per canvas unit.
    virtual void Prepare(const Rect& rect, float scaleFactor) {
        (void)rect;
        (void)scaleFactor;
    }
    virtual void Populate(const Rect& rect, float scaleFactor, UIGeometry& out) = 0;

protected:
    GP_REFLECT_ACCESS(Graphic);

    Color m_color = Color::White();
    bool m_raycastTarget = true;
    Color m_tint = Color::White();
};

}  // namespace gp::ui

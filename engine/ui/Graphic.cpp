/*
 * Exposes a graphic's colour to animation and its authored fields to reflection, and combines
 * colour with tint for drawing.
 */
#include "engine/ui/Graphic.h"

#include "engine/animation/AnimatableProperties.h"
#include "engine/reflect/Reflect.h"

namespace gp::ui {
namespace {

const bool s_animatable = [] {
    AnimatableProperties::Register<Graphic, Color>(
        "color", [](const Graphic& g) { return g.GetColor(); },
        [](Graphic& g, const Color& c) { g.SetColor(c); });
    return true;
}();

}  // namespace

// Multiplies per channel, alpha included: alpha 0.5 under a tint alpha of 0.5 draws at 0.25.
Color Graphic::GetDrawColor() const {
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a};
}

}  // namespace gp::ui

GP_REFLECT(gp::ui::Graphic) {
    using gp::ui::Graphic;
    t.Base<gp::Behaviour>();
    t.Field("m_color", &Graphic::m_color);
    t.Field("m_raycastTarget", &Graphic::m_raycastTarget);
}

/*
 * Lists the layout hints as reflected fields on top of those of Behaviour, so they can be
 * authored.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(gp::ui::LayoutElement) {
    using gp::ui::LayoutElement;
    t.Base<gp::Behaviour>();
    t.Field("m_ignoreLayout", &LayoutElement::m_ignoreLayout);
    t.Field("m_preferredWidth", &LayoutElement::m_preferredWidth);
    t.Field("m_preferredHeight", &LayoutElement::m_preferredHeight);
}

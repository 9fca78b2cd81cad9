/*
 * Puts a given body text on the pop-up's label; an empty text or a missing label leaves the pop-up
 * as authored.
 */
#include "core/UI/PopUpInfo.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMCore::UI::PopUpInfo) {
    t.Base<LMCore::UI::PopUpBase>();
    t.Field("m_bodyText", &LMCore::UI::PopUpInfo::m_bodyText);
}

namespace LMCore::UI {

void PopUpInfo::Init(std::string_view bodyTextOverride) {
    if (bodyTextOverride.empty()) return;
    if (gp::ui::Text* label = m_bodyText.Get()) label->SetText(std::string(bodyTextOverride));
}

}  // namespace LMCore::UI

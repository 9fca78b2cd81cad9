#pragma once
// The core's information pop-up: a body text (authored, or replaced when it is opened) and a
// button that closes it. Opened through Umbrella::Instance().Core().ShowPopUpInfo.
#include <string_view>

#include "core/UI/PopUpBase.h"
#include "engine/ui/Text.h"

namespace LMCore::UI {

class PopUpInfo : public PopUpBase {
public:
    // An empty text keeps the authored one.
    void Init(std::string_view bodyTextOverride);

private:
    GP_REFLECT_ACCESS(PopUpInfo);

    gp::Ref<gp::ui::Text> m_bodyText;
};

}  // namespace LMCore::UI

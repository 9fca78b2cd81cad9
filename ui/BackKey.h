#pragma once
// The phone's back button on a desktop: Escape. It closes the topmost open pop-up (the only one
// through the core's SystemBackPressed, as the system back button would, so a pop-up that does
// not allow the hard back button stays); with none open it opens the settings pop-up, as the
// current screen's gear does, or on the gallery closes its large picture and then the gallery. A
// pop-up already on its way out is not closed again. G opens the gallery where the current screen
// has its button.
#include "engine/scene/Behaviour.h"

namespace UI {

class BackKey : public gp::Behaviour {
public:
    void Update() override;
    // What one press of Escape does, now.
    static void Press();
    static void PressGallery();
};

}  // namespace UI

#pragma once
// One switch for music and sound effects together: a press sets both to the opposite of the music
// switch. m_on shows while music is on, m_off while it is off.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace LMUserInterface {

class SoundToggleWidget : public gp::Behaviour {
public:
    void Start() override { Refresh(); }
    // Bound to the widget's button.
    void OnMusicTooglePressed();

private:
    GP_REFLECT_ACCESS(SoundToggleWidget);

    void Refresh();

    gp::Ref<gp::GameObject> m_on;
    gp::Ref<gp::GameObject> m_off;
};

}  // namespace LMUserInterface

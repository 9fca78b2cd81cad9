#pragma once
// The template UI library's screen: the root behaviour of its screen resources, whose two
// handlers take the top screen off the library's own stack.
#include "engine/scene/Behaviour.h"

namespace LMUserInterface {

class Screen : public gp::Behaviour {
public:
    virtual void OnBackPressed();
    virtual void OnBlackClicked();
};

}  // namespace LMUserInterface

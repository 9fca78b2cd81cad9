#pragma once
// A marker for the editor (fit a box collider to the object's mesh); it does nothing at run time.
#include "engine/scene/Behaviour.h"

namespace LMGameplay {

class MatchBoxCollider : public gp::Behaviour {};

}  // namespace LMGameplay

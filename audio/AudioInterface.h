#pragma once
// The project's side of the audio manager, authored on the start-up object. A placeholder for now:
// the mixer, its snapshots and the sound list arrive with the audio manager.
#include "engine/scene/Behaviour.h"

namespace LMAudio {

class AudioInterface : public gp::Behaviour {};

}  // namespace LMAudio

#include "audio/AudioInterface.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMAudio::AudioInterface) { t.Base<gp::Behaviour>(); }

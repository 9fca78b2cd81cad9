#pragma once
#include "engine/scene/Behaviour.h"

// Marks the object under which a layer's probes were authored; it has no behaviour.
class SphereCheckSpawner : public gp::Behaviour {};

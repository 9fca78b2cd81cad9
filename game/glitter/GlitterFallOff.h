#pragma once
// How the hands shake landed glitter loose: a share of the landed grains (or, at 100 percent,
// every glitter entity) loses LandedGlitterData and gains ReadyToShakeTag, after which
// ShakeOffPaperSystem slides it away. Main thread; changes the store at once.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <span>

#include "engine/ecs/Entity.h"

namespace gp {
class EntityStore;
}

class GlitterFallOff {
public:
    // Reorders in place: for i from the last index down to 1, swaps element i with a uniformly
    // chosen j in [0, i) (i itself excluded, so every step moves element i). Returns `arr`.
    static std::span<gp::Entity> Shuffle(std::span<gp::Entity> arr);

    // percent 100: every grain (landed, frozen off the paper, already loose; templates are never
    // matched). Otherwise percent x landed / 100 landed grains (truncated), chosen at random.
    static void MakeGlitterFallOffPaper(gp::EntityStore& store, int percent);
};

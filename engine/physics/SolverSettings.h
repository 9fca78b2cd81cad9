#pragma once
// Settings of the dynamic body step. The defaults are tuned for glitter: grains of radius 0.03 to
// 0.05 poured 30 a frame, overlapping where they spawn, landing at up to about 10 units/s.
#include "engine/base/Math.h"

namespace gp {

struct SolverSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};  // units / s^2
    int velocityIterations = 8;        // contact passes per step, >= 1
    int pushOutIterations = 4;         // passes that separate overlapping bodies, >= 0
    float contactDistance = 0.01f;     // contacts form this far before surfaces touch, units
    // The furthest two bodies may close on each other in one step and still be caught before they
    // touch; it sizes the broad-phase cells, so it is kept near the grain scale. Faster pairs meet
    // as an overlap one step later, which the push-out removes. Units.
    float maxPairSpeculation = 0.05f;
    float allowedOverlap = 0.002f;  // overlap left alone so resting contacts stay still, units
    float pushOutFraction = 0.2f;   // share of the remaining overlap removed per step, 0..1
    // Overlap is removed by moving bodies, never by giving them velocity, at no more than this
    // speed: grains spawned inside each other drift apart instead of bursting. Units / s.
    float maxPushOutSpeed = 1.0f;
    float restitutionThreshold = 1.0f;  // slower approaches never bounce, units / s
    int bodiesPerTask = 512;            // work split only; results never depend on it
    // Below this many bodies every loop of the step runs on the calling thread: waking worker
    // threads costs more than a step of a few hundred grains. Results never depend on it.
    int minBodiesForThreads = 4096;
};

}  // namespace gp

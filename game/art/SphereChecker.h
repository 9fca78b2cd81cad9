#pragma once
// A coverage probe: an object with a small trigger collider placed as a child of a layer's mesh
// object, so it comes to life when that layer's glue fades in. The pouring pot's trigger capsule
// consumes it; every third probe hit (across layers and levels) gives a light vibration.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class ArtPiece;

class SphereChecker : public gp::Behaviour {
public:
    void Awake() override;
    // Called when the pot's trigger capsule meets this probe.
    void TriggerSphereCheck();
    bool IsTriggered() const { return m_triggered; }

    // Probes hit without vibration between two vibrations, and the count since the last one.
    // Shared by all probes; they belong to the run, not to a level.
    inline static int s_hapticSkipBuffer = 2;
    inline static int s_hapticsSkipped = 0;

private:
    GP_REFLECT_ACCESS(SphereChecker);
    gp::Ref<ArtPiece> m_artPiece;
    bool m_triggered = false;
};

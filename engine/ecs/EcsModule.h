#pragma once
// The entity world's engine module: at start it fills the default world with the registered
// systems and runs its initialization phase in the frame stage ECS_INITIALIZATION and its
// simulation phase in ECS_SIMULATION. The renderer runs the presentation phase itself.
namespace gp {

class EcsModule {
public:
    static void Start();
    static void Stop();
    // The default world's presentation phase; a no-op before Start.
    static void RunPresentation();
};

}  // namespace gp

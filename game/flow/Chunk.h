#pragma once
// The root component of every level scene. When it comes to life it moves its object to where the
// previous chunk ended and registers with the scenario manager, which files it under the level
// being generated; the level can then be unloaded through it.
#include "engine/base/Math.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

class Chunk : public gp::Behaviour {
public:
    void Awake() override;

    // From the chunk's position to where the next chunk starts.
    gp::Vec3 EndPoint() const { return m_endPoint; }
    void HandleCleanChunks();

private:
    gp::Vec3 m_endPoint{0.0f};
    // Editor guide lines only; no effect at run time.
    gp::Vec3 m_helperLinesOffset{0.0f};
    bool m_drawGizmos = true;
    GP_REFLECT_ACCESS(Chunk);
};

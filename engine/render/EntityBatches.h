#pragma once
// Draws the entity world: every entity with render data (RenderMesh) and a place is one instance,
// and all entities with equal render data are one instanced batch, however many chunks they fill.
// Instances are copied straight from the chunk columns: Translation, Rotation (identity when
// missing) and NonUniformScale (1 when missing). Entities without a Translation are drawn from
// their LocalToWorld matrix, taken apart per entity, which costs more. Templates are not drawn.
#include <cstddef>

namespace gp {

class EntityStore;
class RenderQueue;

class EntityBatches {
public:
    // Returns the number of batches added.
    static std::size_t AddToQueue(EntityStore& store, RenderQueue& queue);
};

}  // namespace gp

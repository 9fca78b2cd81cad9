#pragma once
// Draws the entity world: every entity with render data (RenderMesh) and a place is one instance,
// and all entities with equal render data are one instanced batch, however many chunks they fill.
// Instances are copied straight from the chunk columns: Translation, Rotation (identity when
// missing) and NonUniformScale (1 when missing). Entities without a Translation are drawn from
// their LocalToWorld matrix, taken apart per entity, which costs more. Templates are not drawn,
// nor are entities that a stamp surface holds (Stamped).
#include <cstddef>

namespace gp {

class ChunkView;
class EntityStore;
class RenderQueue;
struct InstanceData;

class EntityBatches {
public:
    // Returns the number of batches added.
    static std::size_t AddToQueue(EntityStore& store, RenderQueue& queue);
    // The instances of a chunk whose query reads Translation, and Rotation and NonUniformScale
    // where present: Count() of them into `out`.
    static void FillInstances(const ChunkView& chunk, InstanceData* out);
};

}  // namespace gp

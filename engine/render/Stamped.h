#pragma once
// Marks an entity whose look a stamp surface holds (StampSurface): the entity batches leave it
// out, so it costs nothing to draw however many there are. Whoever stamps it adds the tag and
// takes it away again when the entity should be drawn on its own.
namespace gp {

struct Stamped {};

}  // namespace gp

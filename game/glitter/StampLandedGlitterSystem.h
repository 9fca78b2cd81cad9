#pragma once
// Landed glitter does not move relative to the paper (it rides the paper when the hands lift it),
// so instead of drawing every landed grain each frame, each is stamped once on a stamp surface of
// the current level's paper layer and tagged Stamped, which keeps it out of the entity batches.
// Only grains in flight and grains that left the paper are drawn one by one.
//
// Every frame, before drawing: grains that lost LandedGlitterData (shaken loose) lose the tag and
// the stamp is made again from the grains still on the paper; so is it when stamped grains were
// destroyed, when the surface asks for it (a moved camera, a recoloured material) or when the
// paper layer changed (a new level). Without a paper layer, a GL context or a camera that sees
// the paper, every grain is drawn one by one as before.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ecs/System.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Ref.h"

namespace gp {
class EntityQuery;
class StampSurface;
}  // namespace gp

class StampLandedGlitterSystem : public gp::System {
public:
    // Beyond the paper's edges, so that grains that froze on them are stamped whole.
    static constexpr float EDGE_MARGIN = 0.5f;

    // Off: every grain is drawn one by one (to compare with, or where stamping does not pay).
    void SetStamping(bool on) { m_stamping = on; }
    bool IsStamping() const { return m_stamping; }
    // Grains on the surface now.
    std::size_t StampedCount() const { return m_stampedCount; }
    // Times the whole stamp was made again since the system started.
    std::uint64_t Restamps() const { return m_restamps; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    gp::StampSurface* CurrentSurface() const;
    // Every stamped grain back to being drawn by itself.
    void Release();
    // False when the surface did not take them all.
    bool StampAll(gp::EntityQuery& query);

    gp::EntityQuery* m_fresh = nullptr;    // landed, not stamped yet
    gp::EntityQuery* m_onPaper = nullptr;  // landed and stamped
    gp::EntityQuery* m_stamped = nullptr;  // every stamped grain
    gp::EntityQuery* m_leaving = nullptr;  // stamped, no longer landed
    gp::Ref<gp::StampSurface> m_surface;
    bool m_stamping = true;
    std::size_t m_stampedCount = 0;
    std::uint64_t m_restamps = 0;
    std::vector<gp::InstanceData> m_instances;  // reused
};

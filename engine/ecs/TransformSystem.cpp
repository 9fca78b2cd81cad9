#include "engine/ecs/TransformSystem.h"

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/JobScheduler.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"

namespace gp {
namespace {

// One loop per combination of present parts, so the inner loop has no branch.
template <bool HAS_T, bool HAS_R, bool HAS_S>
void Compose(const ChunkView& c) {
    const auto out = c.WriteDerived<LocalToWorld>();
    const Translation* t = c.Read<Translation>().data();
    const Rotation* r = c.Read<Rotation>().data();
    const NonUniformScale* s = c.Read<NonUniformScale>().data();
    for (std::uint32_t i = 0; i < c.Count(); ++i) {
        glm::mat3 m(1.0f);
        if constexpr (HAS_R) m = glm::mat3_cast(r[i].value);
        if constexpr (HAS_S) {
            m[0] *= s[i].value.x;
            m[1] *= s[i].value.y;
            m[2] *= s[i].value.z;
        }
        Mat4& o = out[i].value;
        o[0] = Vec4(m[0], 0.0f);
        o[1] = Vec4(m[1], 0.0f);
        o[2] = Vec4(m[2], 0.0f);
        if constexpr (HAS_T) {
            o[3] = Vec4(t[i].value, 1.0f);
        } else {
            o[3] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
}

// Whether the chunks that changed since their world transforms were made hold few enough
// entities to compose on the calling thread.
bool FewChanged(std::span<const ChunkView> chunks) {
    std::size_t entities = 0;
    for (const ChunkView& c : chunks) {
        if (c.ChangedSinceDerived()) entities += c.Count();
    }
    return entities <= JobScheduler::InlineEntityLimit();
}

using ComposeFn = void (*)(const ChunkView&);
constexpr ComposeFn COMPOSE[8] = {Compose<false, false, false>, Compose<false, false, true>,
                                  Compose<false, true, false>,  Compose<false, true, true>,
                                  Compose<true, false, false>,  Compose<true, false, true>,
                                  Compose<true, true, false>,   Compose<true, true, true>};

}  // namespace

void TransformSystem::OnCreate() {
    m_query =
        &GetQuery(QueryDesc().Write<LocalToWorld>().ReadOptional<Translation, Rotation, NonUniformScale>());
}

void TransformSystem::OnUpdate() {
    SetDependency(m_query->ScheduleOnChunks(
        [this](std::span<const ChunkView> chunks) {
            // Unchanged chunks (frozen grains) keep the world transforms made last time; picking
            // the changed ones first keeps the parallel loop to the few chunks that move.
            m_changed.clear();
            for (const ChunkView& c : chunks) {
                if (c.ChangedSinceDerived()) m_changed.push_back(c);
            }
            auto compose = [&](std::size_t i) {
                const ChunkView& c = m_changed[i];
                const std::uint32_t version = c.ChangeVersion();
                const int k = (c.Has<Translation>() ? 4 : 0) | (c.Has<Rotation>() ? 2 : 0) |
                              (c.Has<NonUniformScale>() ? 1 : 0);
                COMPOSE[k](c);
                c.SetDerivedVersion(version);
            };
            if (FewChanged(m_changed)) {
                for (std::size_t i = 0; i < m_changed.size(); ++i) compose(i);
            } else {
                ParallelFor(m_changed.size(), compose);
            }
        },
        Dependency(),
        // Known before the job runs only when nothing it waits for is running: then a few changed
        // chunks among many at rest are composed at once, without waking a worker.
        FewChanged));
}

GP_ECS_SYSTEM(TransformSystem, SystemPhase::SIMULATION, TransformSystem::ORDER);

}  // namespace gp

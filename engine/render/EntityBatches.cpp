/*
 * Collects the non-empty chunks of two queries, sorts them by shared render data and copies each
 * run of equal data into one instanced batch of the queue. Chunks with a Translation are copied
 * column by column; the others have their matrices taken apart. The chunk views are held from the
 * gathering to the copy, so the store's structure must not change in between.
 */
#include "engine/render/EntityBatches.h"

#include <algorithm>
#include <vector>

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Stamped.h"

namespace gp {
namespace {

// One chunk waiting to be copied. fromMatrix tells which query found it, and so which fill
// function can read its columns.
struct ChunkRef {
    std::uint32_t renderMesh;  // shared value index: equal indices, equal render data
    bool fromMatrix;
    ChunkView chunk;
};

}  // namespace

void EntityBatches::FillInstances(const ChunkView& c, InstanceData* out) {
    const std::span<const Translation> t = c.Read<Translation>();
    const std::span<const Rotation> r = c.Read<Rotation>();
    const std::span<const NonUniformScale> s = c.Read<NonUniformScale>();
    const std::uint32_t n = c.Count();
    for (std::uint32_t i = 0; i < n; ++i) out[i].position = t[i].value;
    // A column the chunk lacks reads as an empty span, so the default is chosen once per chunk,
    // not per entity.
    if (r.empty()) {
        for (std::uint32_t i = 0; i < n; ++i) out[i].rotation = Quat(1, 0, 0, 0);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) out[i].rotation = r[i].value;
    }
    if (s.empty()) {
        for (std::uint32_t i = 0; i < n; ++i) out[i].scale = Vec3(1);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) out[i].scale = s[i].value;
    }
}

namespace {

void FillFromMatrices(const ChunkView& c, InstanceData* out) {
    const std::span<const LocalToWorld> m = c.Read<LocalToWorld>();
    for (std::uint32_t i = 0; i < c.Count(); ++i) {
        const Mat4& w = m[i].value;
        const Vec3 x(w[0]), y(w[1]), z(w[2]);
        Vec3 scale(glm::length(x), glm::length(y), glm::length(z));
        // A mirrored matrix has a negative determinant, which no quaternion can hold, so the
        // mirroring goes into the x scale. A y scale of -2 comes out as scale (-1, 2, 1) with a
        // half turn about z, which is the same matrix.
        if (glm::dot(glm::cross(x, y), z) < 0) scale.x = -scale.x;
        const glm::mat3 basis(x / scale.x, y / scale.y, z / scale.z);
        out[i].position = Vec3(w[3]);
        out[i].scale = scale;
        out[i].rotation = glm::quat_cast(basis);
    }
}

}  // namespace

std::size_t EntityBatches::AddToQueue(EntityStore& store, RenderQueue& queue) {
    EntityQuery& placed = store.CreateQuery(QueryDesc()
                                                .Read<RenderMesh, Translation>()
                                                .ReadOptional<Rotation, NonUniformScale>()
                                                .Without<Stamped>());
    // Without<Translation> keeps the two queries apart; an entity with both components would
    // otherwise be drawn twice.
    EntityQuery& matrixOnly = store.CreateQuery(
        QueryDesc().Read<RenderMesh, LocalToWorld>().Without<Translation>().Without<Stamped>());

    // Waits for the jobs that write the columns read here; no structural change can come between
    // this and the copy below, which runs on the main thread too.
    std::vector<ChunkRef> chunks;
    placed.ForEachChunk([&](const ChunkView& c) {
        if (c.Count()) chunks.push_back({c.SharedValueIndex<RenderMesh>(), false, c});
    });
    matrixOnly.ForEachChunk([&](const ChunkView& c) {
        if (c.Count()) chunks.push_back({c.SharedValueIndex<RenderMesh>(), true, c});
    });
    // Puts equal render data side by side, which the run search below relies on. Being stable, it
    // keeps placed chunks ahead of matrix chunks within a run.
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const ChunkRef& a, const ChunkRef& b) { return a.renderMesh < b.renderMesh; });

    std::size_t batches = 0;
    for (std::size_t first = 0; first < chunks.size();) {
        std::size_t last = first;
        std::size_t count = 0;
        // Chunks with indices 3, 3, 7 and counts 10, 5, 8 become two batches, of 15 and 8
        // instances.
        while (last < chunks.size() && chunks[last].renderMesh == chunks[first].renderMesh) {
            count += chunks[last].chunk.Count();
            ++last;
        }
        const RenderMesh& rm = chunks[first].chunk.GetShared<RenderMesh>();
        std::span<InstanceData> out = queue.AddInstanced(rm, count);
        // An empty span leaves nowhere to write, so the run is skipped and not counted.
        if (!out.empty()) {
            ++batches;
            InstanceData* at = out.data();
            for (std::size_t i = first; i < last; ++i) {
                const ChunkView& c = chunks[i].chunk;
                chunks[i].fromMatrix ? FillFromMatrices(c, at) : FillInstances(c, at);
                at += c.Count();
            }
        }
        first = last;
    }
    return batches;
}

}  // namespace gp

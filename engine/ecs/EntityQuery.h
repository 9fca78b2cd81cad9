#pragma once
// A query over the entities of one store, made by EntityStore::CreateQuery (or System::GetQuery).
// It finds the archetypes that match its description as they appear, and offers:
// - main-thread loops, per chunk or per entity, which first complete the jobs that conflict with
//   the query's access;
// - jobs over its chunks: in parallel, one after another on one worker, or all chunks handed to
//   one job. The chunk list is taken when the job is scheduled; structural changes complete every
//   job first, so it stays valid while the job runs.
//
//   query.ForEach([](Entity e, Translation& t, const RainSpeedComponent& s) { ... });
//   JobHandle h = query.ScheduleParallel([](const ChunkView& c) {
//       auto status = c.Write<PhysicsStatus>();
//       auto velocity = c.Read<PhysicsVelocity>();
//       for (std::uint32_t i = 0; i < c.Count(); ++i) ...
//   }, dependsOn);
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/ecs/ChunkView.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/ParallelFor.h"
#include "engine/ecs/QueryDesc.h"

namespace gp {

namespace detail {
template <class F>
struct CallableArgs : CallableArgs<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class C, class R, class... A>
struct CallableArgs<R (C::*)(A...) const> {
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableArgs<R (C::*)(A...)> {
    using Args = std::tuple<A...>;
};
}  // namespace detail

class EntityQuery {
public:
    EntityQuery(const EntityQuery&) = delete;
    EntityQuery& operator=(const EntityQuery&) = delete;

    const QueryDesc& Desc() const { return m_desc; }
    const ComponentAccess& Access() const { return m_access; }
    EntityStore& Store() const { return m_store; }
    bool Matches(const Archetype& a) const;

    // Matching archetypes, in creation order.
    const std::vector<Archetype*>& Archetypes();
    std::size_t Count();
    // Without walking chunks: empty chunks are freed, so an archetype with a chunk has an entity.
    // Systems ask this every frame of queries that can hold tens of thousands of frozen grains.
    bool IsEmpty();
    std::vector<Entity> ToEntityArray();
    // The chunks in iteration order (archetype order, then chunk order).
    std::vector<ChunkView> Chunks();

    template <class F>
    void ForEachChunk(F&& fn);
    template <class F>
    void ForEach(F&& fn);

    template <class F>
    JobHandle ScheduleParallel(F body, const JobHandle& dependsOn = {});
    template <class F>
    JobHandle Schedule(F body, const JobHandle& dependsOn = {});
    // `body(std::span<const ChunkView>)` runs once on a worker; it may start its own oneTBB loops.
    template <class F>
    JobHandle ScheduleOnChunks(F body, const JobHandle& dependsOn = {});
    // The same, but when nothing the work waits for is still running and `runsInline(chunks)`
    // says the work is small (it may look at the chunks' change versions, which are final then),
    // `body` runs at once on this thread and no worker is woken.
    template <class F, class P>
    JobHandle ScheduleOnChunks(F body, const JobHandle& dependsOn, P runsInline);

private:
    friend class EntityStore;
    EntityQuery(EntityStore& store, const QueryDesc& desc);

    static bool IsSmall(const std::vector<ChunkView>& chunks) {
        std::size_t n = 0;
        for (const ChunkView& c : chunks) n += c.Count();
        return n <= JobScheduler::InlineEntityLimit();
    }

    // Main-thread walk over the chunks without building the list first.
    template <class F>
    void VisitChunks(F&& fn);
    template <class... A>
    void CheckLoopAccess(std::tuple<A...>*) const;
    template <class F, class... A>
    void RunForEach(F& fn, std::tuple<A...>*);

    EntityStore& m_store;
    QueryDesc m_desc;
    ComponentAccess m_access;
    std::vector<Archetype*> m_matches;
    std::size_t m_scanned = 0;
};

// --- templates

template <class F>
void EntityQuery::VisitChunks(F&& fn) {
    std::uint32_t index = 0;
    std::uint32_t first = 0;
    for (Archetype* a : Archetypes()) {
        for (Chunk* c : a->Chunks()) {
            if (c->count == 0) continue;
            fn(ChunkView(c, &m_access, &m_store.SharedValues(), index++, first));
            first += c->count;
        }
    }
}

template <class F>
void EntityQuery::ForEachChunk(F&& fn) {
    m_store.Jobs().Complete(m_access);
    EntityStore::IterationScope scope(m_store);
    VisitChunks(fn);
}

template <class... A>
void EntityQuery::CheckLoopAccess(std::tuple<A...>*) const {
    auto check = [&]<class P>(std::type_identity<P>) {
        using T = std::remove_cvref_t<P>;
        if constexpr (!std::is_same_v<T, Entity>) {
            const ComponentTypeId id = ComponentTypes::Id<T>();
            constexpr bool writes =
                std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
            if (!m_desc.All().Has(id) || !(writes ? m_access.CanWrite(id) : m_access.CanRead(id))) {
                throw EngineError("ForEach takes " + ComponentTypes::Info(id).name +
                                  (writes ? " for writing" : " for reading") +
                                  ", which the query does not require with that access");
            }
        }
    };
    (check(std::type_identity<A>{}), ...);
}

template <class F, class... A>
void EntityQuery::RunForEach(F& fn, std::tuple<A...>*) {
    // The first parameter may be the entity; the rest are components by reference.
    auto column = [](const ChunkView& c, auto* tag) {
        using T = std::remove_cvref_t<std::remove_pointer_t<decltype(tag)>>;
        if constexpr (std::is_same_v<T, Entity>) {
            return c.Entities().data();
        } else {
            return reinterpret_cast<T*>(c.RawChunk()->owner->ColumnData(
                c.RawChunk(), c.RawChunk()->owner->Column(ComponentTypes::Id<T>())));
        }
    };
    VisitChunks([&](const ChunkView& c) {
        auto columns = std::make_tuple(column(c, static_cast<std::remove_reference_t<A>*>(nullptr))...);
        const std::uint32_t n = c.Count();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::apply([&](auto*... p) { fn(p[i]...); }, columns);
        }
    });
}

template <class F>
void EntityQuery::ForEach(F&& fn) {
    using Args = typename detail::CallableArgs<F>::Args;
    CheckLoopAccess(static_cast<Args*>(nullptr));
    m_store.Jobs().Complete(m_access);
    EntityStore::IterationScope scope(m_store);
    RunForEach(fn, static_cast<Args*>(nullptr));
}

template <class F>
JobHandle EntityQuery::ScheduleParallel(F body, const JobHandle& dependsOn) {
    std::vector<ChunkView> chunks = Chunks();
    if (IsSmall(chunks)) {
        m_store.Jobs().RunInline(
            m_access,
            [&] {
                for (const ChunkView& c : chunks) body(c);
            },
            dependsOn);
        return {};
    }
    return m_store.Jobs().Schedule(
        m_access,
        [chunks = std::move(chunks), body = std::move(body)] {
            ParallelFor(chunks.size(), [&](std::size_t i) { body(chunks[i]); });
        },
        dependsOn);
}

template <class F>
JobHandle EntityQuery::Schedule(F body, const JobHandle& dependsOn) {
    std::vector<ChunkView> chunks = Chunks();
    if (IsSmall(chunks)) {
        m_store.Jobs().RunInline(
            m_access,
            [&] {
                for (const ChunkView& c : chunks) body(c);
            },
            dependsOn);
        return {};
    }
    return m_store.Jobs().Schedule(
        m_access,
        [chunks = std::move(chunks), body = std::move(body)]() mutable {
            for (const ChunkView& c : chunks) body(c);
        },
        dependsOn);
}

template <class F>
JobHandle EntityQuery::ScheduleOnChunks(F body, const JobHandle& dependsOn) {
    return ScheduleOnChunks(std::move(body), dependsOn, nullptr);
}

template <class F, class P>
JobHandle EntityQuery::ScheduleOnChunks(F body, const JobHandle& dependsOn, P runsInline) {
    std::vector<ChunkView> chunks = Chunks();
    bool now = IsSmall(chunks);
    if constexpr (!std::is_null_pointer_v<P>) {
        now = now || (dependsOn.IsCompleted() && m_store.Jobs().DependencyOf(m_access).IsCompleted() &&
                      runsInline(std::span<const ChunkView>(chunks)));
    }
    if (now) {
        m_store.Jobs().RunInline(
            m_access, [&] { body(std::span<const ChunkView>(chunks)); }, dependsOn);
        return {};
    }
    return m_store.Jobs().Schedule(
        m_access,
        [chunks = std::move(chunks), body = std::move(body)]() mutable {
            body(std::span<const ChunkView>(chunks));
        },
        dependsOn);
}

}  // namespace gp

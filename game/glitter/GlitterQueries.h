#pragma once
// Whether a query matches any entity, without walking its chunks: empty chunks are freed, so an
// archetype with a chunk has an entity. EntityQuery::IsEmpty counts every chunk's rows, which
// touches each chunk's header; the systems ask this every frame of queries that can hold tens of
// thousands of frozen grains.
#include "engine/ecs/Archetype.h"
#include "engine/ecs/EntityQuery.h"

inline bool HasEntities(gp::EntityQuery& query) {
    for (const gp::Archetype* a : query.Archetypes()) {
        if (!a->Chunks().empty()) return true;
    }
    return false;
}

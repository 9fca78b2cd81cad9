#pragma once
// The scene an entity belongs to: every entity converted from a scene's objects carries the
// scene's handle, and copies of a template carry it along, so that unloading the scene destroys
// them all, chunk by chunk (EntityStore::DestroyEntitiesWithSharedValue). A shared component, so
// that one scene's entities fill chunks of their own. Entities made in code for a scene's object
// can join it with AddComponent(e, SceneSection{scene->GetHandle()}).
#include <cstdint>

#include "engine/ecs/ComponentType.h"

namespace gp {

struct SceneSection {
    std::int32_t sceneHandle = 0;  // Scene::GetHandle(); 0 belongs to no scene

    bool operator==(const SceneSection&) const = default;
};

template <>
inline constexpr bool IS_SHARED_COMPONENT<SceneSection> = true;

}  // namespace gp

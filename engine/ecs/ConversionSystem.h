#pragma once
// Turns authored scene objects into entities. When a scene has loaded, every object of it that
// carries ConvertToEntity (the outermost one of a tree) is converted with its active descendants
// into the default world:
//
// 1. Declaration: behaviours that implement IDeclareReferencedObjects name further objects
//    (prefab templates, usually); those trees are converted too, as entity templates (the Prefab
//    tag, so ordinary queries skip them), and their own declarations are followed.
// 2. Every object gets its primary entity: a template for declared objects (one per authored
//    object and scene: a prefab that two scenes declare becomes a template in each), a plain
//    entity otherwise. Each carries the scene's SceneSection.
// 3. The engine's parts: the transform's world pose (Translation, Rotation, NonUniformScale when
//    the scale is not 1, LocalToWorld), then the converter registered for each component type
//    (render data from a mesh renderer, the physics body from its authoring components, ...).
// 4. The IConvertToEntity callbacks: declared objects first, then the converted trees, each object
//    depth first and its components in order.
//
// A converter or callback that throws is logged with its component's path, and the rest goes on.
// One object becomes one entity: a template's children are templates of their own, and copying a
// template copies that one entity (with its SceneSection).
//
// When the scene unloads, every entity of its section goes: the converted ones, its templates,
// every copy of them (grains poured from the scene's templates) and so the static colliders made
// from them.
#include <cstdint>
#include <functional>
#include <span>
#include <typeindex>
#include <vector>

#include "engine/base/EngineModule.h"
#include "engine/ecs/ConversionContext.h"
#include "engine/ecs/Entity.h"

namespace gp {

class Component;
class EntityStore;
class GameObject;
class Scene;

class ConversionSystem {
public:
    using Converter = std::function<void(Component&, Entity, EntityStore&, ConversionContext&)>;

    // The converter for components of exactly this type (registered from a static initialiser with
    // GP_ECS_CONVERTER).
    static void RegisterConverter(std::type_index type, Converter converter);

    // Converts each root with its active descendants, and what they declare, into `context`'s store.
    static void Convert(std::span<GameObject* const> roots, ConversionContext& context);
    // The scene's objects marked with ConvertToEntity, into the default world; then each marked
    // object is destroyed or kept as its mode says. Runs for every scene that loads.
    static void ConvertScene(Scene& scene);
    // Every entity of the scene's section, in the default world; runs for every scene that
    // unloads. Returns how many went.
    static std::size_t DestroySceneEntities(std::int32_t sceneHandle);
};

// GP_ECS_CONVERTER(MeshRenderer, [](MeshRenderer& r, Entity e, EntityStore& s, ConversionContext& c) {...});
#define GP_ECS_CONVERTER(TYPE, ...)                                                                      \
    static const bool GP_CAT(gp_ecs_converter_, __LINE__) = [] {                                         \
        ::gp::ConversionSystem::RegisterConverter(                                                       \
            typeid(TYPE),                                                                                \
            [](::gp::Component& c, ::gp::Entity e, ::gp::EntityStore& s, ::gp::ConversionContext& ctx) { \
                (__VA_ARGS__)(static_cast<TYPE&>(c), e, s, ctx);                                         \
            });                                                                                          \
        return true;                                                                                     \
    }()

}  // namespace gp

/*
 * Turns scene objects into entities in passes over one growing list: collect the trees and what
 * they declare, make the entities, run the engine's converters, then the callbacks. The passes
 * share indices: objects[i] goes with convert[i], and entries from sceneCount on are templates.
 * Primary entities are made before the converters run, so converters and callbacks can look up
 * other objects' entities through the context. Static initialisers fill the converter table, while
 * scene load and unload listeners drive ConvertScene and DestroySceneEntities.
 */
#include "engine/ecs/ConversionSystem.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "engine/ecs/ConversionCallbacks.h"
#include "engine/ecs/ConvertToEntity.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/SceneSection.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {
namespace {

// A function-local static, built on first use, because RegisterConverter is called from static
// initialisers of other source files, whose order is not fixed.
std::unordered_map<std::type_index, ConversionSystem::Converter>& Converters() {
    static std::unordered_map<std::type_index, ConversionSystem::Converter> converters;
    return converters;
}

// Keeps an exception inside one step: it is reported against component c and the caller's loop
// goes on. What fn had already added to the entity stays.
template <class Fn>
void Guarded(const Component* c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        SceneRuntime::ReportHookException(c, what, ex.what());
    } catch (...) {
        SceneRuntime::ReportHookException(c, what, "unknown exception");
    }
}

// The object and its descendants that are switched on themselves, depth first in child order.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    // Tests the object's own switch, not its parents', so a root counts even under a switched-off
    // parent; a switched-off object cuts off its whole subtree.
    if (!go || !go->IsActiveSelf()) return;
    out.push_back(go);
    for (Transform* child : go->GetTransform()->Children()) CollectTree(child->GetGameObject(), out);
}

void ConvertTransform(const GameObject& go, Entity e, EntityStore& store) {
    const Transform* t = go.GetTransform();
    store.AddComponent(e, Translation{t->GetPosition()});
    store.AddComponent(e, Rotation{t->GetRotation()});
    const Vec3 scale = t->GetLossyScale();
    // A scale of exactly 1 on all axes leaves NonUniformScale out, while (1, 2, 1) adds it.
    if (scale != Vec3(1.0f)) store.AddComponent(e, NonUniformScale{scale});
    store.AddComponent(e, LocalToWorld{t->LocalToWorldMatrix()});
}

// The outermost marked objects under `go`, switched on in the hierarchy.
void FindMarked(GameObject* go, std::vector<GameObject*>& out) {
    if (!go->IsActiveInHierarchy()) return;
    if (go->GetComponent<ConvertToEntity>()) {
        out.push_back(go);
        // Stops at the outermost marked object: Convert collects its descendants anyway, and going
        // on would list nested marked objects twice.
        return;
    }
    for (Transform* child : go->GetTransform()->Children()) FindMarked(child->GetGameObject(), out);
}

}  // namespace

void ConversionSystem::RegisterConverter(std::type_index type, Converter converter) {
    Converters()[type] = std::move(converter);
}

void ConversionSystem::Convert(std::span<GameObject* const> roots, ConversionContext& context) {
    EntityStore& store = context.Store();
    std::vector<GameObject*> objects;
    for (GameObject* root : roots) CollectTree(root, objects);
    const std::size_t sceneCount = objects.size();
    std::unordered_set<const GameObject*> seen(objects.begin(), objects.end());

    // Declared objects join the list (after the converted trees) as templates; their own
    // declarations are followed in turn. Templates are made per scene, so that they go with the
    // scene that declared them; one that a live one already stands for (the same scene converted
    // again) is neither followed nor converted again.
    const std::int32_t section = context.SceneSectionHandle();
    std::vector<std::uint8_t> convert(objects.size(), 1);
    // Walks by index because the body appends to objects and convert. Appended objects are visited
    // later by this same loop, which is how nested declarations are followed, and seen ends
    // cycles.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!convert[i]) continue;
        for (const auto& c : objects[i]->Components()) {
            auto* declarer = dynamic_cast<IDeclareReferencedObjects*>(c.get());
            if (!declarer) continue;
            std::vector<GameObject*> referenced;
            Guarded(c.get(), "DeclareReferencedObjects",
                    [&] { declarer->DeclareReferencedObjects(referenced); });
            for (GameObject* r : referenced) {
                if (!r || seen.count(r)) continue;
                std::vector<GameObject*> tree;
                CollectTree(r, tree);
                for (GameObject* go : tree) {
                    if (!seen.insert(go).second) continue;
                    objects.push_back(go);
                    // One entry per pushed object keeps convert aligned with objects; 0 marks a
                    // template that already lives in the store for this object and section.
                    convert.push_back(store.FindTemplate({go->GetInstanceId(), section}).IsNull() ? 1 : 0);
                }
            }
        }
    }

    // Primary entities, in the scene's section from the start, so that copies made by callbacks
    // belong to it too.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i];
        const bool isTemplate = i >= sceneCount;
        // Runs for entries with convert 0 too, so that the context knows an entity for them and
        // callbacks can find it.
        const Entity e =
            !isTemplate ? store.CreateEntity() : store.CreateTemplate({go->GetInstanceId(), section});
        if (section != 0 && convert[i]) store.AddComponent(e, SceneSection{section});
        context.SetPrimaryEntity(go, e, isTemplate);
    }

    const auto& converters = Converters();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!convert[i]) continue;
        GameObject* go = objects[i];
        const Entity e = context.GetPrimaryEntity(go);
        Guarded(go->GetTransform(), "conversion", [&] { ConvertTransform(*go, e, store); });
        for (const auto& c : go->Components()) {
            // Looks up the exact dynamic type, so a class derived from a registered one does not
            // get its base's converter.
            auto it = converters.find(std::type_index(typeid(*c)));
            if (it == converters.end()) continue;
            Guarded(c.get(), "conversion", [&] { it->second(*c, e, store, context); });
        }
    }

    // Callbacks: declared objects first, so that a callback finds the templates it declared
    // complete.
    auto callbacks = [&](std::size_t i) {
        if (!convert[i]) return;
        GameObject* go = objects[i];
        const Entity e = context.GetPrimaryEntity(go);
        for (const auto& c : go->Components()) {
            if (auto* converter = dynamic_cast<IConvertToEntity*>(c.get())) {
                Guarded(c.get(), "Convert", [&] { converter->Convert(e, store, context); });
            }
        }
    };
    // With two scene objects and one declared, sceneCount is 2 and the callbacks run for indices
    // 2, 0, 1.
    for (std::size_t i = sceneCount; i < objects.size(); ++i) callbacks(i);
    for (std::size_t i = 0; i < sceneCount; ++i) callbacks(i);
}

void ConversionSystem::ConvertScene(Scene& scene) {
    std::vector<GameObject*> marked;
    for (GameObject* root : scene.GetRootGameObjects()) FindMarked(root, marked);
    if (marked.empty()) return;
    // Modes are read and the objects held as Ref before converting, since a callback may destroy
    // an object; Get() is tested afterwards for that reason.
    std::vector<Ref<GameObject>> destroy;
    for (GameObject* go : marked) {
        if (go->GetComponent<ConvertToEntity>()->GetConversionMode() ==
            ConvertToEntity::Mode::CONVERT_AND_DESTROY) {
            destroy.emplace_back(go);
        }
    }
    ConversionContext context(World::Default().Store(), scene.GetHandle());
    Convert(marked, context);
    for (const Ref<GameObject>& go : destroy) {
        if (GameObject* live = go.Get()) Object::Destroy(live);
    }
}

std::size_t ConversionSystem::DestroySceneEntities(std::int32_t sceneHandle) {
    // Handle 0 means no scene, and Convert adds no SceneSection for it; without a default world
    // there is nothing to remove.
    if (sceneHandle == 0 || !World::HasDefault()) return 0;
    return World::Default().Store().DestroyEntitiesWithSharedValue(SceneSection{sceneHandle});
}

namespace {
int s_sceneLoadedListener = 0;
int s_sceneUnloadedListener = 0;
}  // namespace

GP_ENGINE_MODULE(
    "ecs-conversion", 110,
    [](const EngineSettings&) {
        s_sceneLoadedListener = SceneManager::AddSceneLoadedListener([](Scene* scene) {
            if (scene) ConversionSystem::ConvertScene(*scene);
        });
        s_sceneUnloadedListener = SceneManager::AddSceneHandleUnloadedListener(
            [](int handle) { ConversionSystem::DestroySceneEntities(handle); });
    },
    [] {
        SceneManager::RemoveListener(s_sceneLoadedListener);
        SceneManager::RemoveListener(s_sceneUnloadedListener);
    });

}  // namespace gp

#include "game/glitter/ParticleSpawner.h"

#include "engine/ecs/ConversionContext.h"
#include "engine/ecs/EntityStore.h"
#include "engine/reflect/Reflect.h"
#include "game/glitter/EntityPrefabSingleton.h"
#include "game/glitter/GlitterComponents.h"

void ParticleSpawner::DeclareReferencedObjects(std::vector<gp::GameObject*>& referencedObjects) {
    for (const auto& prefab : m_glitterPrefabs) referencedObjects.push_back(prefab.Get());
}

void ParticleSpawner::Convert(gp::Entity entity, gp::EntityStore& store, gp::ConversionContext& context) {
    store.AddComponent<GlitterShakerData>(entity);
    store.SetComponent(entity, GlitterShakerData{{0.0f, 15.0f, 0.0f}});
    // The templates of an unloaded level went with it; a reloaded level registers its own.
    std::vector<gp::Entity>& registered = EntityPrefabSingleton::Instance()->Entities;
    std::erase_if(registered, [&](gp::Entity t) { return !store.Exists(t); });
    for (const auto& prefab : m_glitterPrefabs) {
        // An unset element has no template: the store refuses the null handle, and the error is
        // logged with this component.
        const gp::Entity glitter = context.GetPrimaryEntity(prefab.Get());
        store.AddComponent(glitter, GlitterTag{glitter});
        registered.push_back(glitter);
    }
}

GP_REFLECT(ParticleSpawner) {
    t.Base<gp::Behaviour>();
    t.Field("m_glitterPrefabs", &ParticleSpawner::m_glitterPrefabs);
}

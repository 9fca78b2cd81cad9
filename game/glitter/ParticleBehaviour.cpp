/*
 * Conversion step that gives an entity a default PhysicsStatus, which is flying, and a link to
 * this object's transform.
 */
#include "game/glitter/ParticleBehaviour.h"

#include "engine/ecs/EntityStore.h"
#include "engine/ecs/TransformLink.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Transform.h"
#include "game/glitter/GlitterComponents.h"

void ParticleBehaviour::Convert(gp::Entity entity, gp::EntityStore& store, gp::ConversionContext&) {
    store.AddComponent<PhysicsStatus>(entity);
    // The link stores the transform's id, not a pointer to it.
    store.AddComponent(entity, gp::TransformLink{GetTransform()->GetId()});
}

GP_REFLECT(ParticleBehaviour) {
    t.Base<gp::Behaviour>();
    t.Field("GlitterPrefab", &ParticleBehaviour::GlitterPrefab);
}

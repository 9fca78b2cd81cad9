// The physics body of a converted object from its authoring components: a collider alone makes a
// static collider entity; a body adds velocity, mass, gravity factor, damping and custom tags.
#include "engine/ecs/ConversionSystem.h"
#include "engine/ecs/EntityStore.h"
#include "engine/physics/PhysicsBodyAuthoring.h"
#include "engine/physics/PhysicsShapeAuthoring.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace gp {

GP_ECS_CONVERTER(PhysicsShapeAuthoring,
                 [](PhysicsShapeAuthoring& shape, Entity e, EntityStore& store, ConversionContext&) {
                     store.AddComponent(e, shape.ToCollider(shape.GetTransform()->GetLossyScale()));
                 });

GP_ECS_CONVERTER(PhysicsBodyAuthoring, [](PhysicsBodyAuthoring& body, Entity e, EntityStore& store,
                                          ConversionContext&) {
    const PhysicsShapeAuthoring* shape = body.GetGameObject()->GetComponent<PhysicsShapeAuthoring>();
    const ColliderShape massShape =
        shape ? shape->ToCollider(body.GetTransform()->GetLossyScale()).shape : ColliderShape::Sphere(0.5f);
    store.AddComponent(e, body.ToVelocity());
    store.AddComponent(e, body.ToMass(massShape));
    store.AddComponent(e, body.ToGravityFactor());
    store.AddComponent(e, body.ToDamping());
    store.AddComponent(e, body.ToCustomTags());
});

}  // namespace gp

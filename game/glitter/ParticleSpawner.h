#pragma once
// The authored source of the glitter templates: its glitter objects are converted into entity
// templates and registered with EntityPrefabSingleton, in array order.
#include <vector>

#include "engine/ecs/ConversionCallbacks.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class ParticleSpawner : public gp::Behaviour,
                        public gp::IDeclareReferencedObjects,
                        public gp::IConvertToEntity {
public:
    void DeclareReferencedObjects(std::vector<gp::GameObject*>& referencedObjects) override;
    void Convert(gp::Entity entity, gp::EntityStore& store, gp::ConversionContext& context) override;

private:
    std::vector<gp::Ref<gp::GameObject>> m_glitterPrefabs;
    GP_REFLECT_ACCESS(ParticleSpawner);
};

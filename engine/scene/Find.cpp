/*
 * Null and template objects are left alone; a child brings its whole tree along.
 */
#include "engine/scene/Find.h"

namespace gp {

void DontDestroyOnLoad(GameObject* go) {
    if (!go || go->IsTemplate()) return;
    SceneRuntime::MoveToScene(go->GetTransform()->GetRoot()->GetGameObject(),
                              SceneRuntime::PersistentScene());
}

}  // namespace gp

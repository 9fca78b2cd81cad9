#include "gameplay_template/Helpers/KillMePlease.h"

#include "core/Utils/SequenceRunner.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"

GP_REFLECT(LMGameplay::KillMePlease) {
    t.Base<gp::Behaviour>();
    t.Field("m_killTime", &LMGameplay::KillMePlease::m_killTime);
}

namespace LMGameplay {

namespace {

gp::Sequence DestroyLater(gp::Ref<gp::GameObject> object, float seconds) {
    co_await gp::WaitSeconds{seconds};
    if (gp::GameObject* go = object.Get()) gp::Object::Destroy(go);
}

}  // namespace

void KillMePlease::Awake() {
    // Run by the persistent runner: a sequence of this object's own would stop when it is
    // switched off, and the object would then live for ever.
    if (auto* runner = LMCore::Utils::SequenceRunner::Instance())
        runner->Run(DestroyLater(GetGameObject(), m_killTime));
}

}  // namespace LMGameplay

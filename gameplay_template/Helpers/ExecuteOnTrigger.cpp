/*
 * Forwards the 3D and 2D trigger-enter hooks to one authored event list; the entering collider is
 * not passed on.
 */
#include "gameplay_template/Helpers/ExecuteOnTrigger.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMGameplay::ExecuteOnTrigger) {
    t.Base<gp::Behaviour>();
    t.Field("m_events", &LMGameplay::ExecuteOnTrigger::m_events);
}

namespace LMGameplay {

void ExecuteOnTrigger::OnTriggerEnter(gp::Collider*) { m_events.Invoke(); }
void ExecuteOnTrigger::OnTriggerEnter2D(gp::Collider2D*) { m_events.Invoke(); }

}  // namespace LMGameplay

#pragma once
// Calls its authored event list whenever a collider enters its object's trigger volume, in 3D or
// in 2D physics.
#include "engine/physics/TriggerHandlers.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/EventList.h"

namespace LMGameplay {

class ExecuteOnTrigger : public gp::Behaviour,
                         public gp::ITriggerEnterHandler,
                         public gp::ITriggerEnter2DHandler {
public:
    gp::EventList& Events() { return m_events; }

    void OnTriggerEnter(gp::Collider* other) override;
    void OnTriggerEnter2D(gp::Collider2D* other) override;

private:
    GP_REFLECT_ACCESS(ExecuteOnTrigger);

    gp::EventList m_events;
};

}  // namespace LMGameplay

#pragma once
// Forwards one call (PropagateEvent, bound from an animation event or another list) to an authored
// event list.
#include "engine/scene/Behaviour.h"
#include "engine/scene/EventList.h"

class EventPropagator : public gp::Behaviour {
public:
    void PropagateEvent() { m_event.Invoke(); }
    gp::EventList& Event() { return m_event; }

private:
    GP_REFLECT_ACCESS(EventPropagator);

    gp::EventList m_event;
};

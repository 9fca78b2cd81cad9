/*
 * Registers the event list as authored data and the forwarding call as a method that can be bound
 * by name.
 */
#include "game/interaction/EventPropagator.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(EventPropagator) {
    t.Base<gp::Behaviour>();
    t.Field("m_event", &EventPropagator::m_event);
    t.Method("PropagateEvent", &EventPropagator::PropagateEvent);
}

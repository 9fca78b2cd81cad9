#pragma once
// An authored list of calls (a button's click, a screen's tap): each names a target object, a
// component type on it, a registered method and an optional argument. Code can add listeners too.
// Invoke runs the authored calls in order, then the listeners; a call whose target is gone or
// whose method is unknown logs one error and the rest still run.
#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace gp {

struct EventCall {
    Ref<GameObject> target;
    std::string component;  // registered type name (full or short)
    std::string method;
    Argument argument;
};

class EventList {
public:
    // The component of the call's target that its type names and the method it calls there, as
    // Invoke finds them; null (with `problem` saying why, as Invoke logs it) when there is none.
    static Component* FindReceiver(const EventCall& call, const MethodInfo** method, std::string* problem);

    void Invoke() const;
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { m_listeners.clear(); }

    std::vector<EventCall>& Calls() { return m_calls; }
    const std::vector<EventCall>& Calls() const { return m_calls; }
    std::size_t ListenerCount() const { return m_listeners.size(); }

private:
    std::vector<EventCall> m_calls;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextId = 1;
};

}  // namespace gp

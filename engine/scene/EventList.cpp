/*
 * Runs an event's authored calls and then the listeners added in code, and reads, writes and
 * copies the authored calls. A call names its component type and method as text, and Invoke looks
 * both up anew through FindReceiver each time, so a call that no longer fits its target shows up
 * as a logged error when the event fires. Listeners are functions known by an id and are neither
 * saved nor copied.
 */
#include "engine/scene/EventList.h"

#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"

namespace gp {

// Gives the component with *method set, or null with the reason in *problem. A type name the
// registry does not know is reported in the same way as a component the target lacks.
Component* EventList::FindReceiver(const EventCall& call, const MethodInfo** method, std::string* problem) {
    GameObject* target = call.target.Get();
    if (!target) {
        *problem = Str("event call ", call.component, ".", call.method, ": its target is gone");
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(call.component);
    Component* component = nullptr;
    if (type) {
        // The first match in the object's component order receives the call; a derived type counts
        // as a match.
        for (const auto& c : target->Components()) {
            const TypeInfo* ct = TypeRegistry::Of(*c);
            if (ct && ct->IsA(*type)) {
                component = c.get();
                break;
            }
        }
    }
    if (!component) {
        *problem = Str("event call ", call.component, ".", call.method, ": ", target->GetPath(), " has no ",
                       call.component);
        return nullptr;
    }
    // The method of the component's own type, which may derive from the one the call names.
    const TypeInfo* actual = TypeRegistry::Of(*component);
    *method = actual ? actual->FindMethod(call.method) : nullptr;
    if (!*method) {
        *problem = Str("event call: ", call.component, " has no method \"", call.method, "\"");
        return nullptr;
    }
    return component;
}

void EventList::Invoke() const {
    for (const EventCall& call : m_calls) {
        const MethodInfo* method = nullptr;
        std::string problem;
        Component* component = FindReceiver(call, &method, &problem);
        if (!component) {
            Log::Error(problem);
            // One call that cannot be resolved, or whose handler throws a std::exception, does not
            // keep the later calls and the listeners from running.
            continue;
        }
        try {
            method->invoke(static_cast<Object*>(component), call.argument);
        } catch (const std::exception& ex) {
            // The handler may have destroyed the target; the handle tells.
            const GameObject* target = call.target.Get();
            Log::Error(Str("exception in ", call.component, ".", call.method, " called by an event of ",
                           target ? target->GetPath() : std::string("a destroyed object"), ": ", ex.what()));
        }
    }
    // Listeners may remove themselves while running.
    const auto listeners = m_listeners;
    // The loop runs over the copy, so a listener added meanwhile first runs at the next Invoke,
    // and one removed meanwhile still runs in this one.
    for (const auto& [id, fn] : listeners) {
        try {
            fn();
        } catch (const std::exception& ex) {
            Log::Error(Str("exception in an event listener: ", ex.what()));
        }
    }
}

// Replaces the authored calls; null means an empty list. Only "method" is required of a call. An
// error thrown midway leaves the calls read before it in the list.
void Serializer<EventList>::Read(EventList& v, const Json& j, ReadContext& ctx) {
    v.Calls().clear();
    if (j.is_null()) return;
    if (!j.is_array()) throw SerialError("expected a list of calls, found " + JsonTypeName(j));
    for (const Json& c : j) {
        if (!c.is_object()) throw SerialError("expected a call object");
        EventCall call;
        if (c.contains("target")) Serializer<Ref<GameObject>>::Read(call.target, c["target"], ctx);
        call.component = c.value("component", std::string());
        call.method = c.value("method", std::string());
        if (call.method.empty()) throw SerialError("a call needs a \"method\"");
        if (c.contains("argument")) {
            const Json& a = c["argument"];
            if (a.is_boolean())
                call.argument = a.get<bool>();
            else if (a.is_number_integer())
                call.argument = a.get<int>();
            else if (a.is_number())
                call.argument = a.get<float>();
            else if (a.is_string())
                call.argument = a.get<std::string>();
            else if (a.is_object()) {
                Ref<Object> r;
                Serializer<Ref<Object>>::Read(r, a, ctx);
                call.argument = r;
            }
        }
        // Runs before the move below, while `call` still holds its contents.
        if (ctx.onEventCall) ctx.onEventCall(call, c);
        v.Calls().push_back(std::move(call));
    }
}

Json Serializer<EventList>::Write(const EventList& v) {
    Json out = Json::array();
    for (const EventCall& c : v.Calls()) {
        Json call{{"target", Serializer<Ref<GameObject>>::Write(c.target)},
                  {"component", c.component},
                  {"method", c.method}};
        // An unset argument writes no "argument" key, and Read then leaves it unset. A float of 2
        // is stored as a floating-point number, so Read takes it for a float again and not an int.
        std::visit(
            [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, Ref<Object>>) {
                    call["argument"] = Serializer<Ref<Object>>::Write(a);
                } else if constexpr (!std::is_same_v<A, std::monostate>) {
                    call["argument"] = a;
                }
            },
            c.argument);
        out.push_back(std::move(call));
    }
    return out;
}

// `d` and `s` must be different lists, since `d` is emptied first. The listeners of `d` stay as
// they are.
void Serializer<EventList>::Copy(EventList& d, const EventList& s, CopyContext& ctx) {
    d.Calls().clear();
    for (const EventCall& c : s.Calls()) {
        // Copies the names and plain arguments; the target and a reference argument are then
        // replaced by what their own serializers make of them under `ctx`.
        EventCall copy = c;
        Serializer<Ref<GameObject>>::Copy(copy.target, c.target, ctx);
        if (auto* r = std::get_if<Ref<Object>>(&c.argument)) {
            Ref<Object> mapped;
            Serializer<Ref<Object>>::Copy(mapped, *r, ctx);
            copy.argument = mapped;
        }
        d.Calls().push_back(std::move(copy));
    }
}

int EventList::AddListener(std::function<void()> listener) {
    m_listeners.emplace_back(m_nextId, std::move(listener));
    // Returns the id just stored and then advances: with the counter at 5 the listener gets 5 and
    // the next one 6.
    return m_nextId++;
}

void EventList::RemoveListener(int id) {
    // An id that is not in the list, such as one already removed, changes nothing.
    std::erase_if(m_listeners, [id](const auto& e) { return e.first == id; });
}

}  // namespace gp

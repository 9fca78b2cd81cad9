#pragma once
// A kept pointer to an interface whose implementation may be a scene object (a behaviour that
// implements a delegate) or a plain object. When it is a scene object, the object's handle is
// kept beside the pointer and Get() reads null once the object is destroyed, so a service never
// calls into a freed delegate; a plain object is the holder's to keep alive.
#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace gp {

template <class I>
class InterfaceRef {
    static_assert(std::is_polymorphic_v<I>, "the scene-object test needs a polymorphic interface");

public:
    InterfaceRef() = default;
    InterfaceRef(I* target) : m_target(target) {
        if (auto* object = dynamic_cast<Object*>(target)) {
            m_object = object;
            m_isObject = true;
        }
    }

    // The interface, or null when never set or its scene object is gone.
    I* Get() const { return m_isObject && !m_object ? nullptr : m_target; }
    explicit operator bool() const { return Get() != nullptr; }
    // Whether one was ever given, alive or not.
    bool WasSet() const { return m_target != nullptr; }

private:
    I* m_target = nullptr;
    Ref<Object> m_object;
    bool m_isObject = false;
};

}  // namespace gp

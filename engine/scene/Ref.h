#pragma once
// A handle to a scene object: id plus generation. It reads as none once the object is destroyed,
// whatever held it. Game code keeps Ref<T> across frames, never raw pointers.
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/base/Errors.h"
#include "engine/scene/Object.h"

namespace gp {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_id(object ? static_cast<const Object*>(object)->GetId() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or nullptr when none (never set, or destroyed).
    T* Get() const {
        Object* o = ObjectTable::Find(m_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // Dereference that throws MissingReferenceError when the handle reads none.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    T* Checked() const {
        T* p = Get();
        if (!p) {
            throw MissingReferenceError(m_id.IsNone() ? "the reference was never set"
                                                      : "the object of this reference has been destroyed");
        }
        return p;
    }

    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    ObjectId GetId() const { return m_id; }
    void Reset() { m_id = {}; }

    // Two handles are equal when they name the same live object, or both read none.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(static_cast<const Object*>(Get())) ==
               static_cast<const void*>(static_cast<const Object*>(other.Get()));
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    ObjectId m_id;
};

// A handle is none-or-alive; these read as "is it alive" in conditions.
template <class T>
bool IsAlive(const Ref<T>& r) {
    return r.Get() != nullptr;
}

}  // namespace gp

template <class T>
struct std::hash<gp::Ref<T>> {
    std::size_t operator()(const gp::Ref<T>& r) const noexcept {
        return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(r.GetId().generation) << 32) |
                                          r.GetId().index);
    }
};

#pragma once
// Base of everything that lives in a scene (game objects and their components). Every object has
// an id made of a slot index and a generation; handles (Ref<T>) store only the id, so a handle to
// a destroyed object reads as none instead of dangling. Objects are owned by the scene system and
// freed only through Destroy / DestroyImmediate.
#include <cstdint>
#include <string>

#include "engine/base/ReceiverWatch.h"

namespace gp {

template <class T>
struct Reflector;

// Inside a class body: lets the type's reflection registration (GP_REFLECT) name its private
// fields and methods.
#define GP_REFLECT_ACCESS(TYPE) friend struct ::gp::Reflector<TYPE>

struct ObjectId {
    std::uint32_t index = 0;  // 0 is "none"
    std::uint32_t generation = 0;

    bool IsNone() const { return index == 0; }
    bool operator==(const ObjectId&) const = default;
    // The id behind Object::GetInstanceId().
    static ObjectId FromInstanceId(std::uint64_t id) {
        return {static_cast<std::uint32_t>(id & 0xFFFFFFFFu), static_cast<std::uint32_t>(id >> 32)};
    }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetId() const { return m_id; }
    // A number unique among live objects; stable for the object's life.
    std::uint64_t GetInstanceId() const {
        return (static_cast<std::uint64_t>(m_id.generation) << 32) | m_id.index;
    }

    virtual const std::string& GetName() const = 0;

    // Destroys a game object (with its children) or removes a component at the end of the frame.
    static void Destroy(Object* object);
    // The same, at once: hooks run now and every handle reads none when this returns.
    static void DestroyImmediate(Object* object);

    // True once Destroy was called (the object still exists until the end of the frame).
    bool IsDestroyPending() const { return m_destroyPending; }

protected:
    friend class SceneRuntime;
    bool m_destroyPending = false;
    bool m_destroying = false;

private:
    ObjectId m_id;
};

// Event lists watch scene-object receivers by id, so that a destroyed one is never called.
ReceiverWatch WatchReceiver(const Object* object);

// The table of live objects behind every handle.
class ObjectTable {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Find(ObjectId id);
    static std::size_t LiveCount();
};

}  // namespace gp

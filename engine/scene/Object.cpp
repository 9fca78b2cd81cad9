#include "engine/scene/Object.h"

#include <vector>

#include "engine/scene/SceneRuntime.h"

namespace gp {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is "none"
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

}  // namespace

Object::Object() : m_id(ObjectTable::Register(this)) {}

Object::~Object() { ObjectTable::Unregister(m_id); }

void Object::Destroy(Object* object) { SceneRuntime::Destroy(object, false); }

void Object::DestroyImmediate(Object* object) { SceneRuntime::Destroy(object, true); }

ObjectId ObjectTable::Register(Object* object) {
    Table& t = GetTable();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        // Room for every slot on the free list now, so that Unregister (from a destructor) never
        // allocates: out of memory there would end the process.
        t.freeList.reserve(t.slots.size());
    }
    t.slots[index].object = object;
    t.live++;
    return ObjectId{index, t.slots[index].generation};
}

void ObjectTable::Unregister(ObjectId id) {
    Table& t = GetTable();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    // A stale id must stop here, or it would clear the slot's new owner and put the index on the
    // free list twice.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // A new generation makes every old handle to this slot read as none.
    s.generation++;
    // Wrapping past the largest value skips 0, the generation of a default ObjectId.
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(id.index);
    t.live--;
}

Object* ObjectTable::Find(ObjectId id) {
    Table& t = GetTable();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

std::size_t ObjectTable::LiveCount() { return GetTable().live; }

ReceiverWatch WatchReceiver(const Object* object) {
    if (!object) return {};
    return {object->GetInstanceId(),
            [](std::uint64_t key) { return ObjectTable::Find(ObjectId::FromInstanceId(key)) != nullptr; }};
}

}  // namespace gp

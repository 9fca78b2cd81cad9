#pragma once
// Structural changes recorded now and carried out later, in the order recorded, by Playback (on
// the main thread). Lets a system decide while it iterates and change structure after the loop.
//
// CreateEntity and Instantiate return a placeholder handle that stands for the new entity in
// later commands of the same buffer only. A command whose entity no longer exists when it is
// played back (destroyed meanwhile) is skipped: there is nothing left to change.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/ecs/ComponentSet.h"
#include "engine/ecs/Entity.h"

namespace gp {

class EntityStore;

class EntityCommandBuffer {
public:
    Entity CreateEntity(const ComponentSet& types = {});
    Entity Instantiate(Entity source);
    void DestroyEntity(Entity e);

    // Played back as EntityStore::AddComponent: no change if the entity already has it.
    template <class T>
    void AddComponent(Entity e, const T& value = T{}) {
        if constexpr (IS_SHARED_COMPONENT<T>) {
            RecordShared(Op::ADD, e, value);
        } else {
            Record(Op::ADD, e, ComponentTypes::Id<T>(), &value, std::is_empty_v<T> ? 0 : sizeof(T));
        }
    }
    template <class T>
    void SetComponent(Entity e, const T& value) {
        if constexpr (IS_SHARED_COMPONENT<T>) {
            RecordShared(Op::SET, e, value);
        } else {
            static_assert(!std::is_empty_v<T>, "a tag has no value to set");
            Record(Op::SET, e, ComponentTypes::Id<T>(), &value, sizeof(T));
        }
    }
    template <class T>
    void RemoveComponent(Entity e) {
        RemoveComponents(e, ComponentSet::Of<T>());
    }
    void RemoveComponents(Entity e, const ComponentSet& types);
    void AddComponents(Entity e, const ComponentSet& types);

    void Playback(EntityStore& store);
    void Clear();
    bool IsEmpty() const { return m_commands.empty(); }
    std::size_t Size() const { return m_commands.size(); }

private:
    enum class Op : std::uint8_t { CREATE, INSTANTIATE, DESTROY, ADD, SET, REMOVE_SET, ADD_SET };
    struct Command {
        Op kind;
        ComponentTypeId type = NO_COMPONENT;
        std::uint32_t extra = 0;  // placeholder number, set index, or shared value index
        std::uint32_t set = 0;
        Entity target;
        std::uint32_t dataOffset = 0;
        std::uint32_t dataSize = 0;
    };

    void Record(Op op, Entity e, ComponentTypeId type, const void* data, std::size_t size);
    template <class T>
    void RecordShared(Op op, Entity e, const T& value) {
        m_sharedValues.push_back([value](EntityStore& s, Entity target, bool add) {
            ApplyShared(s, target, ComponentTypes::Id<T>(), &value, add);
        });
        Command c;
        c.kind = op;
        c.type = ComponentTypes::Id<T>();
        c.extra = static_cast<std::uint32_t>(m_sharedValues.size() - 1);
        c.target = e;
        c.dataSize = SHARED_VALUE;
        m_commands.push_back(c);
    }
    static void ApplyShared(EntityStore& s, Entity target, ComponentTypeId type, const void* value, bool add);
    Entity Resolve(Entity e, const std::vector<Entity>& created) const;

    // dataSize of a shared value command: the value is a closure in m_sharedValues.
    static constexpr std::uint32_t SHARED_VALUE = 0xFFFFFFFFu;

    std::vector<Command> m_commands;
    std::vector<std::byte> m_data;
    std::vector<ComponentSet> m_sets;
    std::vector<std::function<void(EntityStore&, Entity, bool)>> m_sharedValues;
    std::uint32_t m_placeholders = 0;
};

}  // namespace gp

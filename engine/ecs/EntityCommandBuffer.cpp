#include "engine/ecs/EntityCommandBuffer.h"

#include "engine/base/Log.h"
#include "engine/ecs/EntityStore.h"

namespace gp {

Entity EntityCommandBuffer::CreateEntity(const ComponentSet& types) {
    Command c;
    c.Kind = Op::CREATE;
    c.Extra = m_placeholders++;
    c.Set = static_cast<std::uint32_t>(m_sets.size());
    m_sets.push_back(types);
    m_commands.push_back(c);
    return Entity{c.Extra + 1, 0};
}

Entity EntityCommandBuffer::Instantiate(Entity source) {
    Command c;
    c.Kind = Op::INSTANTIATE;
    c.Extra = m_placeholders++;
    c.Target = source;
    m_commands.push_back(c);
    return Entity{c.Extra + 1, 0};
}

void EntityCommandBuffer::DestroyEntity(Entity e) {
    Command c;
    c.Kind = Op::DESTROY;
    c.Target = e;
    m_commands.push_back(c);
}

void EntityCommandBuffer::RemoveComponents(Entity e, const ComponentSet& types) {
    Command c;
    c.Kind = Op::REMOVE_SET;
    c.Target = e;
    c.Set = static_cast<std::uint32_t>(m_sets.size());
    m_sets.push_back(types);
    m_commands.push_back(c);
}

void EntityCommandBuffer::AddComponents(Entity e, const ComponentSet& types) {
    Command c;
    c.Kind = Op::ADD_SET;
    c.Target = e;
    c.Set = static_cast<std::uint32_t>(m_sets.size());
    m_sets.push_back(types);
    m_commands.push_back(c);
}

void EntityCommandBuffer::Record(Op op, Entity e, ComponentTypeId type, const void* data,
                                 std::size_t size) {
    Command c;
    c.Kind = op;
    c.Type = type;
    c.Target = e;
    c.DataOffset = static_cast<std::uint32_t>(m_data.size());
    c.DataSize = static_cast<std::uint32_t>(size);
    const auto* bytes = static_cast<const std::byte*>(data);
    m_data.insert(m_data.end(), bytes, bytes + size);
    m_commands.push_back(c);
}

void EntityCommandBuffer::ApplyShared(EntityStore& s, Entity target, ComponentTypeId type,
                                      const void* value, bool add) {
    if (add) {
        s.AddComponentRaw(target, type, value);
    } else {
        s.SetSharedComponentRaw(target, type, value);
    }
}

Entity EntityCommandBuffer::Resolve(Entity e, const std::vector<Entity>& created) const {
    if (e.Version == 0 && e.Index > 0 && e.Index <= created.size()) return created[e.Index - 1];
    return e;
}

void EntityCommandBuffer::Playback(EntityStore& store) {
    std::vector<Entity> created(m_placeholders);
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const Command& c = m_commands[i];
        try {
            if (c.Kind == Op::CREATE) {
                created[c.Extra] = store.CreateEntity(m_sets[c.Set]);
                continue;
            }
            const Entity target = Resolve(c.Target, created);
            if (!store.Exists(target)) continue;
            const void* data = c.DataSize == SHARED_VALUE || c.DataSize == 0
                                   ? nullptr
                                   : m_data.data() + c.DataOffset;
            switch (c.Kind) {
                case Op::INSTANTIATE: created[c.Extra] = store.Instantiate(target); break;
                case Op::DESTROY: store.DestroyEntity(target); break;
                case Op::ADD:
                    if (c.DataSize == SHARED_VALUE) {
                        m_sharedValues[c.Extra](store, target, true);
                    } else {
                        store.AddComponentRaw(target, c.Type, data);
                    }
                    break;
                case Op::SET:
                    if (c.DataSize == SHARED_VALUE) {
                        m_sharedValues[c.Extra](store, target, false);
                    } else {
                        store.SetComponentRaw(target, c.Type, data);
                    }
                    break;
                case Op::REMOVE_SET: {
                    // Removals in a row from one entity make one archetype move; nothing can
                    // observe the steps between them.
                    ComponentSet all = m_sets[c.Set];
                    while (i + 1 < m_commands.size() && m_commands[i + 1].Kind == Op::REMOVE_SET &&
                           m_commands[i + 1].Target == c.Target) {
                        all = all | m_sets[m_commands[++i].Set];
                    }
                    store.RemoveComponents(target, all);
                    break;
                }
                case Op::ADD_SET: store.AddComponents(target, m_sets[c.Set]); break;
                case Op::CREATE: break;
            }
        } catch (const std::exception& ex) {
            Log::Error(Str("command buffer playback: ", ex.what()));
        }
    }
    Clear();
}

void EntityCommandBuffer::Clear() {
    m_commands.clear();
    m_data.clear();
    m_sets.clear();
    m_sharedValues.clear();
    m_placeholders = 0;
}

}  // namespace gp

/*
 * Records structural changes as a flat list of commands and later replays them on an EntityStore
 * in the order recorded. Operands that do not fit a command go to side arrays (component bytes,
 * component sets, closures holding shared values), and the command keeps an offset or index into
 * them. Playback swaps placeholder handles for the entities made so far, runs the commands and
 * ends with Clear, so a placeholder means nothing in the next recording.
 */
#include "engine/ecs/EntityCommandBuffer.h"

#include "engine/base/Log.h"
#include "engine/ecs/EntityStore.h"

namespace gp {

Entity EntityCommandBuffer::CreateEntity(const ComponentSet& types) {
    Command c;
    c.kind = Op::CREATE;
    c.extra = m_placeholders++;
    c.set = static_cast<std::uint32_t>(m_sets.size());
    m_sets.push_back(types);
    m_commands.push_back(c);
    // A placeholder has version 0 and an index counted from 1: placeholder number 2 becomes {3,
    // 0}. Without the + 1 the first one would equal the null handle.
    return Entity{c.extra + 1, 0};
}

Entity EntityCommandBuffer::Instantiate(Entity source) {
    Command c;
    c.kind = Op::INSTANTIATE;
    c.extra = m_placeholders++;
    c.target = source;
    m_commands.push_back(c);
    return Entity{c.extra + 1, 0};
}

void EntityCommandBuffer::DestroyEntity(Entity e) {
    Command c;
    c.kind = Op::DESTROY;
    c.target = e;
    m_commands.push_back(c);
}

void EntityCommandBuffer::RemoveComponents(Entity e, const ComponentSet& types) {
    Command c;
    c.kind = Op::REMOVE_SET;
    c.target = e;
    c.set = static_cast<std::uint32_t>(m_sets.size());
    m_sets.push_back(types);
    m_commands.push_back(c);
}

void EntityCommandBuffer::AddComponents(Entity e, const ComponentSet& types) {
    Command c;
    c.kind = Op::ADD_SET;
    c.target = e;
    c.set = static_cast<std::uint32_t>(m_sets.size());
    m_sets.push_back(types);
    m_commands.push_back(c);
}

void EntityCommandBuffer::Record(Op op, Entity e, ComponentTypeId type, const void* data, std::size_t size) {
    Command c;
    c.kind = op;
    c.type = type;
    c.target = e;
    c.dataOffset = static_cast<std::uint32_t>(m_data.size());
    c.dataSize = static_cast<std::uint32_t>(size);
    const auto* bytes = static_cast<const std::byte*>(data);
    // The bytes are copied, so the caller's value may die before playback. Size 0, used for tags,
    // appends nothing.
    m_data.insert(m_data.end(), bytes, bytes + size);
    m_commands.push_back(c);
}

// Defined here because the header only forward-declares EntityStore, so the closures made in
// RecordShared cannot call its members themselves.
void EntityCommandBuffer::ApplyShared(EntityStore& s, Entity target, ComponentTypeId type, const void* value,
                                      bool add) {
    if (add) {
        s.AddComponentRaw(target, type, value);
    } else {
        s.SetSharedComponentRaw(target, type, value);
    }
}

Entity EntityCommandBuffer::Resolve(Entity e, const std::vector<Entity>& created) const {
    // Handle {3, 0} reads created[2]. That slot is still null if its creation failed or was
    // skipped, and Playback then skips the commands aimed at it.
    if (e.version == 0 && e.index > 0 && e.index <= created.size()) return created[e.index - 1];
    return e;
}

void EntityCommandBuffer::Playback(EntityStore& store) {
    std::vector<Entity> created(m_placeholders);
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const Command& c = m_commands[i];
        // The try block wraps a single command, so one that throws is logged and those after it
        // still run.
        try {
            if (c.kind == Op::CREATE) {
                created[c.extra] = store.CreateEntity(m_sets[c.set]);
                continue;
            }
            const Entity target = Resolve(c.target, created);
            if (!store.Exists(target)) continue;
            // Null stands for "no bytes stored": a tag, or a shared value that its closure
            // carries.
            const void* data =
                c.dataSize == SHARED_VALUE || c.dataSize == 0 ? nullptr : m_data.data() + c.dataOffset;
            switch (c.kind) {
                case Op::INSTANTIATE:
                    created[c.extra] = store.Instantiate(target);
                    break;
                case Op::DESTROY:
                    store.DestroyEntity(target);
                    break;
                case Op::ADD:
                    if (c.dataSize == SHARED_VALUE) {
                        m_sharedValues[c.extra](store, target, true);
                    } else {
                        store.AddComponentRaw(target, c.type, data);
                    }
                    break;
                case Op::SET:
                    if (c.dataSize == SHARED_VALUE) {
                        m_sharedValues[c.extra](store, target, false);
                    } else {
                        store.SetComponentRaw(target, c.type, data);
                    }
                    break;
                case Op::REMOVE_SET: {
                    // Removals in a row from one entity make one archetype move; nothing can
                    // observe the steps between them.
                    ComponentSet all = m_sets[c.set];
                    // Comparing the recorded handles is enough, since equal handles resolve alike.
                    // Removing {A} and then {B} from one entity becomes a single removal of {A,
                    // B}, and ++i consumes the merged command.
                    while (i + 1 < m_commands.size() && m_commands[i + 1].kind == Op::REMOVE_SET &&
                           m_commands[i + 1].target == c.target) {
                        all = all | m_sets[m_commands[++i].set];
                    }
                    store.RemoveComponents(target, all);
                    break;
                }
                case Op::ADD_SET:
                    store.AddComponents(target, m_sets[c.set]);
                    break;
                case Op::CREATE:
                    break;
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

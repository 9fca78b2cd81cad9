#include "engine/ecs/ComponentType.h"

#include <array>
#include <atomic>
#include <mutex>

#include "engine/base/Errors.h"

namespace gp {
namespace {

// A fixed array, so that an entry never moves: worker threads read the infos of the types they
// were handed while the main thread registers new ones.
struct TypeTable {
    std::mutex mutex;
    std::array<ComponentTypeInfo, MAX_COMPONENT_TYPES> infos;
    std::atomic<std::size_t> count{0};
};

TypeTable& Table() {
    static TypeTable table;
    return table;
}

}  // namespace

ComponentTypeId ComponentTypes::Add(ComponentTypeInfo info) {
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    const std::size_t id = t.count.load(std::memory_order_relaxed);
    if (id >= MAX_COMPONENT_TYPES) {
        throw EngineError("too many component types (at most " + std::to_string(MAX_COMPONENT_TYPES) +
                          "): " + info.name);
    }
    t.infos[id] = std::move(info);
    t.count.store(id + 1, std::memory_order_release);
    return static_cast<ComponentTypeId>(id);
}

const ComponentTypeInfo& ComponentTypes::Info(ComponentTypeId id) { return Table().infos[id]; }

std::size_t ComponentTypes::Count() { return Table().count.load(std::memory_order_acquire); }

}  // namespace gp

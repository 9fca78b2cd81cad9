#pragma once
// The tables of shared component values of one world, one per shared type, made on first use.
#include <memory>
#include <vector>

#include "engine/ecs/ComponentType.h"
#include "engine/ecs/SharedValueTable.h"

namespace gp {

class SharedValueStore {
public:
    SharedValueTableBase& Table(ComponentTypeId id) {
        if (m_tables.size() <= id) m_tables.resize(id + 1u);
        auto& t = m_tables[id];
        if (!t) t = ComponentTypes::Info(id).createSharedTable();
        return *t;
    }
    const SharedValueTableBase& Table(ComponentTypeId id) const { return *m_tables[id]; }
    template <class T>
    SharedValueTable<T>& Table() {
        return static_cast<SharedValueTable<T>&>(Table(ComponentTypes::Id<T>()));
    }
    template <class T>
    const SharedValueTable<T>& Table() const {
        return static_cast<const SharedValueTable<T>&>(Table(ComponentTypes::Id<T>()));
    }

private:
    std::vector<std::unique_ptr<SharedValueTableBase>> m_tables;
};

}  // namespace gp

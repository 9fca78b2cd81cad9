/*
 * Collects system entries in one process-wide table during static initialisation and hands out
 * sorted copies, from which a world builds its systems.
 */
#include "engine/ecs/SystemRegistry.h"

#include <algorithm>

namespace gp {
namespace {

// A function-local static is built on first use, so registrations from other files' static
// initialisers find it ready.
std::vector<SystemRegistry::Entry>& Table() {
    static std::vector<SystemRegistry::Entry> table;
    return table;
}

}  // namespace

void SystemRegistry::Register(Entry entry) { Table().push_back(std::move(entry)); }

std::vector<SystemRegistry::Entry> SystemRegistry::Entries() {
    std::vector<Entry> out = Table();
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.placement.phase != b.placement.phase) return a.placement.phase < b.placement.phase;
        if (a.placement.order != b.placement.order) return a.placement.order < b.placement.order;
        return a.name < b.name;
    });
    return out;
}

}  // namespace gp

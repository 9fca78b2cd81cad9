/*
 * Keeps a table of registered modules and the names of those that started. StartAll sorts and
 * starts them, and StopAll walks the started names backwards. A module that throws a
 * std::exception is logged and the rest still get their turn.
 */
#include "engine/base/EngineModule.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace gp {
namespace {

struct ModuleTable {
    std::vector<EngineModuleInfo> modules;
    std::vector<std::string> started;
};

ModuleTable& Table() {
    // Created on first use, so static initialisers in other source files can register whatever
    // order they run in.
    static ModuleTable table;
    return table;
}

}  // namespace

void EngineModules::Register(EngineModuleInfo info) { Table().modules.push_back(std::move(info)); }

void EngineModules::StartAll(const EngineSettings& settings) {
    ModuleTable& t = Table();
    // Modules with equal order keep their relative order.
    std::stable_sort(t.modules.begin(), t.modules.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (auto& m : t.modules) {
        // Calling StartAll again only tries modules that are not running yet.
        if (IsStarted(m.name)) continue;
        try {
            if (m.start) m.start(settings);
            // Recorded only after start returns, so StopAll passes over a module that failed.
            t.started.push_back(m.name);
        } catch (const std::exception& ex) {
            Log::Error(Str("engine module '", m.name, "' failed to start: ", ex.what()));
        }
    }
}

void EngineModules::StopAll() {
    ModuleTable& t = Table();
    for (auto it = t.started.rbegin(); it != t.started.rend(); ++it) {
        auto m =
            std::find_if(t.modules.begin(), t.modules.end(), [&](const auto& x) { return x.name == *it; });
        if (m != t.modules.end() && m->stop) {
            try {
                m->stop();
            } catch (const std::exception& ex) {
                Log::Error(Str("engine module '", m->name, "' failed to stop: ", ex.what()));
            }
        }
    }
    t.started.clear();
}

bool EngineModules::IsStarted(const std::string& name) {
    auto& s = Table().started;
    return std::find(s.begin(), s.end(), name) != s.end();
}

}  // namespace gp

#pragma once
// Engine modules (render, ui, audio, ecs, physics, ...) register themselves here from a static
// initialiser. The application starts them after the platform is up, in ascending `order`, and
// stops them in reverse order after the last frame. A module hangs its per-frame work on the
// frame stages in its Start.
#include <functional>
#include <string>

namespace gp {

struct EngineSettings;

struct EngineModuleInfo {
    std::string name;
    int order = 0;
    std::function<void(const EngineSettings&)> start;
    std::function<void()> stop;
};

class EngineModules {
public:
    static void Register(EngineModuleInfo info);
    static void StartAll(const EngineSettings& settings);
    static void StopAll();
    static bool IsStarted(const std::string& name);
};

#define GP_CAT_INNER(a, b) a##b
#define GP_CAT(a, b) GP_CAT_INNER(a, b)

// GP_ENGINE_MODULE(name, order, startFn, stopFn) in one .cpp file of the module.
#define GP_ENGINE_MODULE(NAME, ORDER, START, STOP)                 \
    static const bool GP_CAT(gp_engine_module_, __LINE__) = [] {   \
        ::gp::EngineModules::Register({NAME, ORDER, START, STOP}); \
        return true;                                               \
    }()

}  // namespace gp

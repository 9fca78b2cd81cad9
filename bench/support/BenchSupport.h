#pragma once
// What the benchmark programs share: a headless engine on a scratch data folder, and the
// --png=PATH option some of them take to write the frame they measure.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"

namespace gp::bench {

// Starts the engine headless for one benchmark and stops it again; `prepare` may adjust the
// settings (an assets folder of its own, rendering) before the start.
class HeadlessEngine {
public:
    explicit HeadlessEngine(
        const std::string& name,
        const std::function<void(EngineSettings&, const std::filesystem::path& dir)>& prepare = {}) {
        Log::SetMinimumLevel(LogLevel::WARNING);
        m_dir = std::filesystem::temp_directory_path() / ("gp-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        EngineSettings s;
        s.headless = true;
        s.dataDir = m_dir;
        s.firstScene = "";
        if (prepare) prepare(s, m_dir);
        std::string error;
        if (!Engine::Start(s, &error)) throw std::runtime_error(error);
    }
    ~HeadlessEngine() {
        Engine::Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

// Removes --png=PATH from the arguments (before Google Benchmark sees them) and returns PATH.
inline std::string TakePngOption(int* argc, char** argv) {
    std::string png;
    int kept = 0;
    for (int i = 0; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            png = argv[i] + 6;
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    return png;
}

}  // namespace gp::bench

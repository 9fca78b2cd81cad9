// glitter_sim: pours one layer of glitter in the glitter test scene, the pot moving along a fixed
// raster path over the middle of the paper, then steps without pouring until no grain is flying or
// settled (at most 600 more frames), and prints one JSON line with the grains by stage.
//
//   glitter_sim [--frames N] [--seed S] [--threads T] [--screenshot PATH]
//
// --frames: pour frames (default 1667, one whole layer); --seed: the shared random generator's seed
// (default 1); --threads: worker threads (default all); --screenshot: draw the frames and write
// the last one as a PNG. `positions_hash` is a hash of every grain's
// position bits in entity order: equal hashes mean bit-identical runs.
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/app/Engine.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformComponents.h"
#include "game/flow/GameplayEvents.h"
#include "tools/glitter_sim/GlitterScenario.h"

namespace {

using namespace glitter_scenario;

struct Options {
    int frames = POUR_FRAMES;
    std::uint64_t seed = 1;
    int threads = 0;
    std::string screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if ((a == "--frames" || a == "--seed" || a == "--threads" || a == "--screenshot") && !(v = next())) {
            return false;
        }
        if (a == "--frames") {
            o.frames = std::atoi(v);
        } else if (a == "--seed") {
            o.seed = std::strtoull(v, nullptr, 10);
        } else if (a == "--threads") {
            o.threads = std::atoi(v);
        } else if (a == "--screenshot") {
            o.screenshot = v;
        } else {
            return false;
        }
    }
    return o.frames >= 0 && o.threads >= 0;
}

std::uint64_t PositionsHash(gp::EntityStore& store) {
    std::uint64_t h = 1469598103934665603ull;
    store.CreateQuery(gp::QueryDesc().Read<GlitterTag>().Read<gp::Translation>())
        .ForEach([&](const gp::Translation& t) {
            unsigned char bytes[sizeof(gp::Vec3)];
            std::memcpy(bytes, &t.value, sizeof bytes);
            for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        });
    return h;
}

// Grains flagged settled in the frame just run while still moving towards -z faster than the
// rest box's bound on the other axes (the rest test bounds z from above only).
std::size_t SettledMovingBack(gp::EntityStore& store) {
    std::size_t n = 0;
    store.CreateQuery(gp::QueryDesc().Read<PhysicsStatus>().Read<gp::PhysicsVelocity>().With<GlitterTag>())
        .ForEach([&](const PhysicsStatus& s, const gp::PhysicsVelocity& v) {
            n += s.Value == PhysicsStatus::SETTLED && v.linear.z <= -0.2f ? 1 : 0;
        });
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: glitter_sim [--frames N] [--seed S] [--threads T] [--screenshot PATH]\n");
        return 2;
    }
    const int threads = options.threads > 0 ? options.threads : tbb::info::default_concurrency();
    tbb::global_control control(tbb::global_control::max_allowed_parallelism,
                                static_cast<std::size_t>(threads));

    const auto dataDir =
        std::filesystem::temp_directory_path() / ("glitter_sim-" + std::to_string(std::random_device{}()));
    gp::EngineSettings settings;
    settings.headless = true;
    settings.dataDir = dataDir;
    settings.firstScene = SCENE;
    settings.seed = options.seed;
    settings.fixedDt = DT;
    settings.screenshotPath = options.screenshot;
    std::string error;
    if (!gp::Engine::Start(settings, &error)) {
        std::fprintf(stderr, "glitter_sim: %s\n", error.c_str());
        return 1;
    }
    gp::Engine::RunFrame(DT);  // the scene comes to life and its glitter is converted
    Level* level = FindLevel();
    GlitterSpawnSystem* spawner = SpawnSystem();
    if (!level || !spawner) {
        std::fprintf(stderr, "glitter_sim: the scene \"%s\" has no level\n", SCENE);
        gp::Engine::Stop();
        return 1;
    }
    GameplayEvents::SendFadeInArtLayerEvent(0);
    GlitterPot* pot = level->GetGlitterPot(0);
    SetPouring(pot, true);

    gp::EntityStore& store = gp::World::Default().Store();
    std::size_t maxFlying = 0;
    std::size_t settledMovingBack = 0;
    double pourSeconds = 0.0;
    for (int f = 0; f < options.frames; ++f) {
        pot->GetTransform()->SetPosition(PotOnRaster(f));
        const auto start = std::chrono::steady_clock::now();
        gp::Engine::RunFrame(DT);
        pourSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Census c = TakeCensus(store);
        maxFlying = std::max(maxFlying, c.flying + c.settled);
        settledMovingBack += SettledMovingBack(store);
    }
    SetPouring(pot, false);
    int settleFrames = 0;
    double settleSeconds = 0.0;
    for (; settleFrames < 600; ++settleFrames) {
        const Census c = TakeCensus(store);
        if (c.flying + c.settled == 0) break;
        const auto start = std::chrono::steady_clock::now();
        gp::Engine::RunFrame(DT);
        settleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        settledMovingBack += SettledMovingBack(store);
    }

    const Census c = TakeCensus(store);
    const int spawned = spawner->spawned;
    std::printf(
        "{\"spawned\": %d, \"flying\": %zu, \"settled\": %zu, \"landed\": %zu, \"off_paper\": %zu, "
        "\"loose\": %zu, "
        "\"invalid\": %zu, \"max_flying\": %zu, \"settled_moving_back\": %zu, \"landed_share\": %.5f, "
        "\"frames\": %d, \"settle_frames\": "
        "%d, "
        "\"ms_per_frame_mean\": %.4f, \"ms_per_settle_frame_mean\": %.4f, \"threads\": %d, \"seed\": %llu, "
        "\"positions_hash\": \"%016llx\"}\n",
        spawned, c.flying, c.settled, c.landed, c.offPaper, c.loose, c.invalid, maxFlying, settledMovingBack,
        spawned > 0 ? static_cast<double>(c.landed) / spawned : 0.0, options.frames, settleFrames,
        options.frames > 0 ? 1000.0 * pourSeconds / options.frames : 0.0,
        settleFrames > 0 ? 1000.0 * settleSeconds / settleFrames : 0.0, threads,
        static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(PositionsHash(store)));
    gp::Engine::Stop();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}

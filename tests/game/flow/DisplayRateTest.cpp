// The same game at every display rate: the Main scene's first layer poured from one scripted
// pointer timeline, with the loop's frames 1/30 to 1/240 s long while the game ticks at 60 Hz.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/GlitterComponents.h"
#include "game/glitter/GlitterSpawnSystem.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"

namespace {

// The tick at which the first pot is ready, with some to spare: the press comes after it.
constexpr long long PRESS_TICK = 420;

struct Outcome {
    long long completeTick = 0;
    int spawned = 0;
    std::size_t landed = 0;
    std::uint64_t positions = 0;  // FNV-1a over every grain's position, in the world's order
};

std::uint64_t HashPositions(gp::EntityStore& store) {
    std::uint64_t h = 1469598103934665603ull;
    store.CreateQuery(gp::QueryDesc().Read<GlitterTag>().Read<gp::Translation>())
        .ForEach([&](const gp::Translation& t) {
            unsigned char bytes[sizeof t.value];
            std::memcpy(bytes, &t.value, sizeof bytes);
            for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        });
    return h;
}

// Presses once the pot is ready, then sweeps a raster over the paper in rows 0.6 world units
// apart (the pot moves 1/30 unit per pixel), 12 pixels a tick.
std::string RasterScript() {
    std::ostringstream out;
    long long tick = PRESS_TICK;
    float x = 270, y = 480;
    out << tick << " press " << x << " " << y << "\n";
    const auto moveTo = [&](float tx, float ty) {
        const float dx = tx - x, dy = ty - y;
        const int steps = std::max(1, int(std::max(std::abs(dx), std::abs(dy)) / 12));
        for (int i = 1; i <= steps; ++i)
            out << ++tick << " move " << x + dx * i / steps << " " << y + dy * i / steps << "\n";
        x = tx;
        y = ty;
    };
    // From where the pot stands (3, -3) to the raster's corner (-4, -6).
    moveTo(x - 7 * 30, y - 3 * 30);
    for (int row = 0; row <= 20; ++row) {
        moveTo(row % 2 ? x - 8 * 30 : x + 8 * 30, y);
        moveTo(x, y + 0.6f * 30);
    }
    out << ++tick << " release\n";
    return out.str();
}

class DisplayRateTest : public gp::test::EngineTest {
protected:
    Outcome Play(double frameSeconds) {
        gp::Engine::Stop();
        gp::EngineSettings settings = m_settings;
        settings.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
        settings.firstScene = "Main";
        settings.seed = 7;
        settings.inputScript = m_data / "pour.txt";
        settings.fixedDt = frameSeconds;
        StartEngine(settings);
        Outcome outcome;
        m_outcome = &outcome;
        GameplayEvents::ArtLayerComplete.Subscribe(this, &DisplayRateTest::LayerComplete);
        while (outcome.completeTick == 0 && gp::Time::FrameCount() < 3000) {
            gp::Engine::RunDisplayFrame(frameSeconds);
            if (gp::Time::FrameCount() == PRESS_TICK - 1) {
                GlitterPot* pot = Pot();
                EXPECT_TRUE(pot && pot->CanDrag()) << "the pot is ready before the script presses";
            }
        }
        GameplayEvents::ArtLayerComplete.Unsubscribe(this, &DisplayRateTest::LayerComplete);
        m_outcome = nullptr;
        return outcome;
    }
    static GlitterPot* Pot() {
        GameManager* manager = GameManager::Instance();
        Level* level = manager ? manager->Level() : nullptr;
        return level ? level->GetGlitterPot(0) : nullptr;
    }
    void LayerComplete(int layer) {
        if (layer != 0 || !m_outcome || m_outcome->completeTick) return;
        gp::EntityStore& store = gp::World::Default().Store();
        m_outcome->completeTick = gp::Time::FrameCount();
        m_outcome->spawned = gp::World::Default().GetSystem<GlitterSpawnSystem>()->spawned;
        m_outcome->landed = store.CreateQuery(gp::QueryDesc().With<GlitterTag, LandedGlitterData>()).Count();
        m_outcome->positions = HashPositions(store);
    }

    Outcome* m_outcome = nullptr;
};

TEST_F(DisplayRateTest, AScriptedPourPlaysTheSameAtThirtyToTwoHundredFortyFramesASecond) {
    m_data.Write("pour.txt", RasterScript());
    const Outcome at60 = Play(1.0 / 60.0);
    ASSERT_GT(at60.completeTick, PRESS_TICK) << "the raster covers the first layer";
    EXPECT_GT(at60.spawned, 3000);
    EXPECT_GT(at60.landed, 1000u);
    for (const double hz : {30.0, 144.0, 240.0}) {
        const Outcome o = Play(1.0 / hz);
        EXPECT_EQ(o.completeTick, at60.completeTick) << hz << " Hz";
        EXPECT_EQ(o.spawned, at60.spawned) << hz << " Hz";
        EXPECT_EQ(o.landed, at60.landed) << hz << " Hz";
        EXPECT_EQ(o.positions, at60.positions) << hz << " Hz";
    }
}

}  // namespace

// The level loop in the real Main scene with the real level scenes, played by the built-in player
// through the pointer: the order of the painting cycle's events, the hands' tap sequence on the
// last layer, the gap between two levels, and what each level leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/ecs/World.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRuntime.h"
#include "game/art/ArtPiece.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameProgressManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/interaction/AutoPlayer.h"
#include "game/interaction/HandyHands.h"
#include "tests/support/EngineFixture.h"
#include "ui/ScreenManager.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/LevelCompleteScreen.h"

namespace {

// Records the painting cycle's events as short words, in the order they are raised.
struct EventLog {
    std::vector<std::string> events;
    void FadeIn(int layer) { events.push_back("fade " + std::to_string(layer)); }
    void Painted() { events.push_back("painted"); }
    void Complete(int layer) { events.push_back("complete " + std::to_string(layer)); }
    void Shake() { events.push_back("shake"); }
    void LevelDone() { events.push_back("level"); }
};

class LevelLoopTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        gp::EngineSettings settings = m_settings;
        settings.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
        settings.firstScene = "Main";
        settings.autoplay = true;
        StartEngine(settings);
        GameplayEvents::FadeInArtLayer.Subscribe(&m_log, &EventLog::FadeIn);
        GameplayEvents::PaintbrushFinishPainting.Subscribe(&m_log, &EventLog::Painted);
        GameplayEvents::ArtLayerComplete.Subscribe(&m_log, &EventLog::Complete);
        GameplayEvents::ShakeGlitter.Subscribe(&m_log, &EventLog::Shake);
        GameplayEvents::LevelComplete.Subscribe(&m_log, &EventLog::LevelDone);
    }
    void TearDown() override {
        GameplayEvents::FadeInArtLayer.Unsubscribe(&m_log, &EventLog::FadeIn);
        GameplayEvents::PaintbrushFinishPainting.Unsubscribe(&m_log, &EventLog::Painted);
        GameplayEvents::ArtLayerComplete.Unsubscribe(&m_log, &EventLog::Complete);
        GameplayEvents::ShakeGlitter.Unsubscribe(&m_log, &EventLog::Shake);
        GameplayEvents::LevelComplete.Unsubscribe(&m_log, &EventLog::LevelDone);
        gp::test::EngineTest::TearDown();
    }

    // Runs frames until `done` holds, at most `limit` of them; false when it never did.
    template <class Fn>
    bool RunUntil(Fn done, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Read without making the managers: asking a singleton for its instance before the Main scene
    // has brought up its own would create a stand-in that the real one then gives way to.
    static UI::Screen* Top() {
        UI::ScreenManager* screens = gp::FindObjectOfType<UI::ScreenManager>();
        return screens ? screens->GetCurrentScreen() : nullptr;
    }
    static Level* CurrentLevel() {
        GameManager* manager = gp::FindObjectOfType<GameManager>();
        return manager ? manager->Level() : nullptr;
    }

    EventLog m_log;
};

TEST_F(LevelLoopTest, OneLevelFollowsThePaintingCycleAndTheLastLayerTakesThreeTaps) {
    gp::test::LogCapture errors(gp::LogLevel::ERROR);
    ASSERT_TRUE(RunUntil([] { return CurrentLevel() != nullptr; }));
    EXPECT_EQ(CurrentLevel()->GetGameObject()->GetScene()->GetName(), "Avocado");

    // The hands' states on the last layer, in the order they start.
    std::vector<std::string> lastLayerStates;
    const char* names[] = {HandyHands::ANIM_HANDSTAPPINGSHORT, HandyHands::ANIM_HANDSTAPPINGBIG,
                           HandyHands::ANIM_HANDSTAPPINGSMALLTOBIG, HandyHands::ANIM_HANDSTAPPINGSMALL,
                           HandyHands::ANIM_HANDSTAPPINGOUTRO};
    std::int32_t lastHash = 0;
    const bool done = RunUntil([&] {
        Level* level = CurrentLevel();
        const bool lastLayerDone = !m_log.events.empty() && std::find(m_log.events.begin(), m_log.events.end(),
                                                                        "complete 2") != m_log.events.end();
        if (level && lastLayerDone) {
            const auto* animator = level->GetGameObject()->GetComponent<gp::Animator>();
            const std::int32_t hash = animator->GetCurrentStateInfo().shortNameHash;
            if (hash != lastHash) {
                lastHash = hash;
                for (const char* n : names) {
                    if (gp::Animator::StringToHash(n) == hash) lastLayerStates.emplace_back(n);
                }
            }
        }
        return dynamic_cast<LevelCompleteScreen*>(Top()) != nullptr;
    });
    ASSERT_TRUE(done) << "the level never completed";

    const std::vector<std::string> expected = {
        "fade 0", "painted", "complete 0", "shake", "fade 1", "painted", "complete 1", "shake",
        "fade 2", "painted", "complete 2", "shake", "shake", "shake", "level"};
    EXPECT_EQ(m_log.events, expected);
    // The screen counted the first tap before the hands read it, so the hands knew the level was
    // done and shook 10% and 35% before the big one.
    const std::vector<std::string> states = {"HandsTappingShort", "HandsTappingSmalltoBig", "HandsTappingBig"};
    std::vector<std::string> distinct;
    for (const std::string& s : lastLayerStates) {
        if (distinct.empty() || distinct.back() != s) distinct.push_back(s);
    }
    EXPECT_EQ(distinct, states);
    EXPECT_TRUE(CurrentLevel()->LayersComplete());
    EXPECT_EQ(GameProgressManager::Level(), 1);
    EXPECT_EQ(GameManager::Instance()->DisplayLevel(), 2);
    EXPECT_EQ(errors.Count(gp::LogLevel::ERROR), 0) << errors.All();
}

TEST_F(LevelLoopTest, BetweenTwoLevelsNothingIsLeftAndEveryReaderWaits) {
    gp::test::LogCapture errors(gp::LogLevel::ERROR);
    std::vector<AutoPlayer::Counts> before;
    auto record = [&](int) { before.push_back(AutoPlayer::CountsNow()); };
    struct Recorder {
        std::function<void(int)> fn;
        void Call(int i) { fn(i); }
    } recorder{record};
    GameManager::ScenarioRequested.Subscribe(&recorder, &Recorder::Call);

    // The first level is requested at start-up; play three, through two gaps.
    int gapFrames = 0;
    int levelsSeen = 0;
    const gp::Ref<Level> first(nullptr);
    gp::Ref<Level> seen;
    const bool done = RunUntil([&] {
        Level* level = CurrentLevel();
        if (!level) {
            if (levelsSeen > 0) ++gapFrames;
        } else if (seen != level) {
            seen = level;
            ++levelsSeen;
            // A new level starts on its first layer with no flag set.
            EXPECT_EQ(level->CurrentLayer(), 0);
            EXPECT_FALSE(level->LayerCompleted());
            EXPECT_FALSE(level->LayersComplete());
        }
        return levelsSeen == 3 && level && level->CurrentLayer() == 0 && level->GetPaintbrush();
    }, 40000);
    GameManager::ScenarioRequested.Unsubscribe(&recorder, &Recorder::Call);
    ASSERT_TRUE(done);

    EXPECT_GT(gapFrames, 0) << "the finished level reads as none until the next one registers";
    ASSERT_EQ(before.size(), 3u);
    for (std::size_t i = 1; i < before.size(); ++i) {
        EXPECT_EQ(before[i].entities, before[0].entities) << "before level " << i;
        EXPECT_EQ(before[i].staticColliders, before[0].staticColliders) << "before level " << i;
        EXPECT_EQ(before[i].sceneObjects, before[0].sceneObjects) << "before level " << i;
    }
    auto* screen = dynamic_cast<GameScreen*>(Top());
    ASSERT_NE(screen, nullptr) << "a new gameplay screen replaced the level-complete one";
    EXPECT_EQ(CurrentLevel()->GetGameObject()->GetScene()->GetName(), "Banana");
    EXPECT_EQ(errors.Count(gp::LogLevel::ERROR), 0) << errors.All();
}

}  // namespace

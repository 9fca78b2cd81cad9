// The level loop in the real Main scene with the real level scenes, played by the built-in player
// through the pointer: the order of the painting cycle's events, the hands' tap sequence on the
// last layer, the gap between two levels, and what each level leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Umbrella.h"
#include "engine/animation/Animator.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRuntime.h"
#include "engine/ui/Text.h"
#include "game/art/ArtPiece.h"
#include "game/art/Level.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameProgressManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/interaction/GlitterPot.h"
#include "game/interaction/HandyHands.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingAudioManager.h"
#include "ui/GameScreenManager.h"
#include "ui/ScreenManager.h"
#include "ui/screens/GameOverScreen.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/LevelCompleteScreen.h"
#include "ui/screens/StartScreen.h"

namespace {

// Records the painting cycle's events as short words, in the order they are raised.
struct EventLog {
    // One flat list over all layers, so comparing it with an expected vector checks the order, the
    // layer numbers and the number of repeats at once.
    std::vector<std::string> events;
    void FadeIn(int layer) { events.push_back("fade " + std::to_string(layer)); }
    void Painted() { events.push_back("painted"); }
    void Complete(int layer) { events.push_back("complete " + std::to_string(layer)); }
    void Shake() { events.push_back("shake"); }
    void LevelDone() { events.push_back("level"); }
};

// The helpers look the level and the screen up afresh at each call, because both are replaced
// while the loop runs; a pointer kept from before a level change must not be used after it.
// GameScreenFlowTest below reuses the helpers without the player.
class LevelLoopTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        // The flag has to be in the settings before the Main scene starts. GameScreenFlowTest
        // skips this SetUp and so plays by hand.
        m_settings.programFlags.Set(AutoPlayer::AUTOPLAY_FLAG);
        StartWithGameAssets("Main");
        // Subscribed after the start, so the log holds what later frames raise. The first layer's
        // "fade 0" is among that, as the first test expects it at the head of the list.
        GameplayEvents::FadeInArtLayer.Subscribe(&m_log, &EventLog::FadeIn);
        GameplayEvents::PaintbrushFinishPainting.Subscribe(&m_log, &EventLog::Painted);
        GameplayEvents::ArtLayerComplete.Subscribe(&m_log, &EventLog::Complete);
        GameplayEvents::ShakeGlitter.Subscribe(&m_log, &EventLog::Shake);
        GameplayEvents::LevelComplete.Subscribe(&m_log, &EventLog::LevelDone);
    }
    void TearDown() override {
        // The events outlive the fixture and hold a pointer to m_log, so each handler must be
        // taken off before the fixture is destroyed. GameScreenFlowTest inherits this TearDown
        // although it adds no handlers.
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
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last, so a change made by the last frame still counts: a limit of 3
        // means at most 3 frames and 4 tests. Predicates that also take samples rely on being
        // called once per frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Read without making the managers: asking a singleton for its instance before the Main scene
    // has brought up its own would create a stand-in that the real one then gives way to.
    static UI::Screen* Top() {
        // Null while there is no manager. The callers use dynamic_cast on the result, which turns
        // null into null, so they need no check of their own.
        UI::ScreenManager* screens = gp::FindObjectOfType<UI::ScreenManager>();
        return screens ? screens->GetCurrentScreen() : nullptr;
    }
    static Level* CurrentLevel() {
        // Null before the first level registers and again in the gap between two levels, so
        // predicates that run through a gap must test the result.
        GameManager* manager = gp::FindObjectOfType<GameManager>();
        return manager ? manager->Level() : nullptr;
    }

    EventLog m_log;
};

TEST_F(LevelLoopTest, OneLevelFollowsThePaintingCycleAndTheLastLayerTakesThreeTaps) {
    // Made before the first frame is waited for and read at the very end, so an error logged
    // anywhere in the level fails the test.
    gp::test::LogCapture errors(gp::LogLevel::ERROR);
    // The level comes some frames after the start; without the wait the next line would go through
    // a null pointer.
    ASSERT_TRUE(RunUntil([] { return CurrentLevel() != nullptr; }));
    EXPECT_EQ(CurrentLevel()->GetGameObject()->GetScene()->GetName(), "Avocado");

    // The hands' states on the last layer, in the order they start.
    std::vector<std::string> lastLayerStates;
    const char* names[] = {HandyHands::ANIM_HANDSTAPPINGSHORT, HandyHands::ANIM_HANDSTAPPINGBIG,
                           HandyHands::ANIM_HANDSTAPPINGSMALLTOBIG, HandyHands::ANIM_HANDSTAPPINGSMALL,
                           HandyHands::ANIM_HANDSTAPPINGOUTRO};
    // Only a change of state is recorded, so a state that lasts many frames gives one entry. A
    // state outside the list of names changes lastHash too but adds nothing.
    std::int32_t lastHash = 0;
    // The predicate does two jobs: it samples the hands' state in each frame and stops when the
    // level-complete screen is on top.
    const bool done = RunUntil([&] {
        Level* level = CurrentLevel();
        // Layers count from 0, so "complete 2" marks the third and last one. Without this
        // condition the single shakes after layers 0 and 1 would put their own tapping states into
        // the list.
        const bool lastLayerDone =
            !m_log.events.empty() &&
            std::find(m_log.events.begin(), m_log.events.end(), "complete 2") != m_log.events.end();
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

    // Each layer fades in, is painted, is completed and is shaken off. Layers 0 and 1 take one
    // shake each and layer 2 takes three, so there are five shakes before the closing "level".
    const std::vector<std::string> expected = {"fade 0",     "painted",    "complete 0", "shake",  "fade 1",
                                               "painted",    "complete 1", "shake",      "fade 2", "painted",
                                               "complete 2", "shake",      "shake",      "shake",  "level"};
    EXPECT_EQ(m_log.events, expected);
    // The screen counted the first tap before the hands read it, so the hands knew the level was
    // done and shook 10% and 35% before the big one.
    const std::vector<std::string> states = {"HandsTappingShort", "HandsTappingSmalltoBig",
                                             "HandsTappingBig"};
    // Equal neighbours are merged, because the same state can be recorded twice with an unlisted
    // state in between: A, A, B becomes A, B, while A, B, A stays as it is. The outro is among the
    // sampled names but not expected, so the test also fails if it starts before the
    // level-complete screen is up.
    std::vector<std::string> distinct;
    for (const std::string& s : lastLayerStates) {
        if (distinct.empty() || distinct.back() != s) distinct.push_back(s);
    }
    EXPECT_EQ(distinct, states);
    EXPECT_TRUE(CurrentLevel()->LayersComplete());
    // Progress has moved on while the finished level is still registered: after one level the
    // index is 1 and the number shown is 2.
    EXPECT_EQ(GameProgressManager::Level(), 1);
    EXPECT_EQ(GameManager::Instance()->DisplayLevel(), 2);
    EXPECT_EQ(errors.Count(gp::LogLevel::ERROR), 0) << errors.All();
}

TEST_F(LevelLoopTest, BetweenTwoLevelsNothingIsLeftAndEveryReaderWaits) {
    gp::test::LogCapture errors(gp::LogLevel::ERROR);
    // One snapshot for each scenario request. The first is taken before any level exists and
    // serves as the baseline for the others.
    std::vector<AutoPlayer::Counts> before;
    auto record = [&](int) { before.push_back(AutoPlayer::CountsNow()); };
    // Subscribe takes an object and a member function, so the lambda is wrapped in a small struct.
    struct Recorder {
        std::function<void(int)> fn;
        void Call(int i) { fn(i); }
    } recorder{record};
    GameManager::ScenarioRequested.Subscribe(&recorder, &Recorder::Call);

    // The first level is requested at start-up; play three, through two gaps.
    int gapFrames = 0;
    int framesThisGap = 0;
    std::size_t gapEntities = 0;
    int levelsSeen = 0;
    gp::Ref<Level> seen;
    const bool done = RunUntil(
        [&] {
            // Three cases: no level is a gap, a level other than the last one seen is a new start,
            // and the same level again adds nothing. Frames before the first level are no gap,
            // which is why levelsSeen is tested.
            Level* level = CurrentLevel();
            if (!level) {
                if (levelsSeen > 0) {
                    // The readers run every frame of the gap (spawning, lift, clean-up) and find no
                    // level: nothing is spawned while the old level's entities go with its scene.
                    const std::size_t entities = AutoPlayer::CountsNow().entities;
                    // The first frame of a gap has nothing to be compared with and just stores its
                    // count; from the second on, the count may stay or fall but not grow. The
                    // increment happens in the test, so the message numbers frames from 1.
                    if (framesThisGap++ > 0) {
                        EXPECT_LE(entities, gapEntities) << "gap frame " << framesThisGap;
                    }
                    gapEntities = entities;
                    ++gapFrames;
                }
            } else if (seen != level) {
                if (levelsSeen > 0) {
                    // gapEntities still holds the count of the last gap frame, so the old level's
                    // entities must have reached zero before the next level registers.
                    EXPECT_EQ(gapEntities, 0u) << "the old level's entities are gone";
                }
                // Without the reset, the first frame of the next gap would be compared with the
                // zero left by this one and fail.
                framesThisGap = 0;
                seen = level;
                ++levelsSeen;
                // A new level starts on its first layer with no flag set.
                EXPECT_EQ(level->CurrentLayer(), 0);
                EXPECT_FALSE(level->LayerCompleted());
                EXPECT_FALSE(level->LayersComplete());
            }
            // Stops early in the third level, once its paintbrush exists, so exactly two gaps have
            // been walked through.
            return levelsSeen == 3 && level && level->CurrentLayer() == 0 && level->GetPaintbrush();
        },
        40000);
    // The recorder is a local, so it is taken off before the ASSERT: a failing ASSERT returns at
    // once and would leave the event with a pointer to a dead object.
    GameManager::ScenarioRequested.Unsubscribe(&recorder, &Recorder::Call);
    ASSERT_TRUE(done);

    // Had there been no gap frame, gapEntities would have kept its initial 0 and the check above
    // would have passed without testing anything.
    EXPECT_GT(gapFrames, 0) << "the finished level reads as none until the next one registers";
    ASSERT_EQ(before.size(), 3u);
    // Compared with the baseline rather than with the previous snapshot, so whatever a level
    // leaves behind shows up, however little it is.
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

namespace {

// The same game with nobody playing: the test taps and completes layers itself.
class GameScreenFlowTest : public LevelLoopTest {
protected:
    // Calls the engine fixture directly and passes over LevelLoopTest::SetUp: no autoplay flag, no
    // event log, and Main not yet started. A test calls Start itself and can store preferences
    // before it.
    void SetUp() override { gp::test::EngineTest::SetUp(); }
    void Start() { StartWithGameAssets("Main"); }
    static GameScreen* Screen() { return dynamic_cast<GameScreen*>(Top()); }
    // Taps as a player who waits for the hands to hold the paper.
    void Tap() {
        // The result is not looked at: after 600 frames the tap is sent anyway. Without a level or
        // hands there is nothing to wait for, so it is sent at once.
        RunUntil(
            [] {
                Level* level = CurrentLevel();
                const auto* hands = level ? level->GetGameObject()->GetComponent<HandyHands>() : nullptr;
                return !hands || (hands->IsHoldingPaper() && !hands->IsTapping());
            },
            600);
        // Press and release get a frame each here, unlike quickTap further down, which queues both
        // for the same frame.
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {270, 480}});
        Frame();
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, {270, 480}});
        Frame();
    }
    // Waits for the brush to finish the current layer's glue, then covers the layer at once.
    void PaintAndCover() {
        // A failing ASSERT in a helper leaves only the helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE(RunUntil([&] { return Painted(); }));
        Level* level = CurrentLevel();
        ASSERT_TRUE(level);
        level->LayerComplete();
    }
    bool Painted() {
        GameManager* manager = gp::FindObjectOfType<GameManager>();
        Level* level = manager ? manager->Level() : nullptr;
        // The current layer's pot can be dragged once the glue is done. The LayerCompleted test
        // keeps a layer that is already covered, but not yet shaken off, from counting as ready.
        GlitterPot* pot = level ? level->GetGlitterPot(level->CurrentLayer()) : nullptr;
        return pot && pot->CanDrag() && !level->LayerCompleted();
    }
};

TEST_F(GameScreenFlowTest, TheGameplayScreenCountsTheShakeTapsOfEachLayer) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return Painted(); }));
    // Put in after the first layer is painted, so the counts below hold nothing from the start-up.
    gp::test::RecordingAudioManager audio;
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(&audio);
    // Takes the recorder out again however the test ends, also when an ASSERT returns early. It is
    // declared after audio and so is destroyed first, while the recorder still exists.
    struct Unhook {
        ~Unhook() { LMCore::Umbrella::Instance().InitialiseAudioUmbrella(nullptr); }
    } unhook;
    const auto heard = [&](const char* sound) {
        return std::count_if(audio.calls.begin(), audio.calls.end(),
                             [&](const auto& c) { return c.what == "PlayOneShot" && c.sound == sound; });
    };
    GameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsHintShown()) << "display level 1, first layer";
    CurrentLevel()->LayerComplete();
    EXPECT_TRUE(screen->IsTapPromptShown());
    // TapCount is how many taps this layer asks for; Tap, used below, is how many have been
    // counted so far.
    EXPECT_EQ(screen->TapCount(), 1);
    Tap();
    EXPECT_FALSE(screen->IsHintShown());
    EXPECT_FALSE(screen->IsTapPromptShown());
    EXPECT_EQ(screen->Tap(), 1);
    EXPECT_EQ(CurrentLevel()->CurrentLayer(), 1) << "the first tap already makes the next layer current";
    // Sent by hand because the Tap helper would wait for the hands to hold the paper, and this
    // press has to land while they are still tapping.
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {270, 480}});
    Frame();
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, {270, 480}});
    Frame();
    EXPECT_EQ(screen->Tap(), 1) << "a second tap on layer 0 only hides the hint";
    EXPECT_EQ(CurrentLevel()->CurrentLayer(), 1);
    const auto* hands = CurrentLevel()->GetGameObject()->GetComponent<HandyHands>();
    EXPECT_TRUE(hands->IsTapping());
    EXPECT_EQ(hands->Tap(), 1) << "a press during the tap animation is not a tap for the hands either";

    PaintAndCover();  // layer 1
    EXPECT_FALSE(screen->IsHintShown()) << "the hint belongs to the first layer";
    Tap();
    EXPECT_EQ(CurrentLevel()->CurrentLayer(), 2);

    PaintAndCover();  // layer 2: three taps, each counted with a burst
    EXPECT_EQ(screen->TapCount(), 3);
    auto* particles = screen->GetGameObject()
                          ->GetTransform()
                          ->Find("TapParticles")
                          ->GetGameObject()
                          ->GetComponent<gp::ParticleSystem>();
    // Each counted tap must add particles. There is no layer after 2, so the current layer stays
    // while the taps are counted, and LayersComplete holds from the first of them.
    for (int tap = 1; tap <= 3; ++tap) {
        const int before = particles->GetParticleCount();
        Tap();
        EXPECT_EQ(screen->Tap(), tap);
        EXPECT_GT(particles->GetParticleCount(), before) << "tap " << tap << " bursts";
        EXPECT_EQ(CurrentLevel()->CurrentLayer(), 2);
        EXPECT_TRUE(CurrentLevel()->LayersComplete());
    }
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {270, 480}});
    Frame();
    EXPECT_EQ(screen->Tap(), 3) << "once the taps are counted, more change nothing";
    // One tap for layer 0, one for layer 1 and three for layer 2 make five; the extra press on
    // layer 0 and the fourth on layer 2 add none.
    EXPECT_EQ(heard("ShakeTap"), 5) << "each counted tap is heard, and only those";
    EXPECT_EQ(heard("LevelComplete"), 0);
    ASSERT_TRUE(RunUntil([] { return dynamic_cast<LevelCompleteScreen*>(Top()) != nullptr; }, 2000));
    EXPECT_EQ(heard("LevelComplete"), 1) << "the finished picture is heard as its screen comes up";
}

TEST_F(GameScreenFlowTest, ATapWhileTheHandsAreNotReadyIsNotCounted) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return Painted(); }));
    GameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    const auto* hands = CurrentLevel()->GetGameObject()->GetComponent<HandyHands>();
    // Both events go into one frame with no waiting for the hands, so the tap reaches the game in
    // whatever state it is in.
    const auto quickTap = [&] {
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {270, 480}});
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, {270, 480}});
        Frame();
    };
    // The prompt shows as the hands start to lift the paper; an eager tap then is not a shake.
    CurrentLevel()->LayerComplete();
    // No frame has run since LayerComplete, so the prompt comes up within that call, ahead of the
    // hands.
    ASSERT_TRUE(screen->IsTapPromptShown());
    ASSERT_FALSE(hands->IsHoldingPaper());
    quickTap();
    EXPECT_EQ(screen->Tap(), 0);
    EXPECT_TRUE(screen->IsTapPromptShown()) << "still asked for, as the hands still wait for it";
    EXPECT_EQ(CurrentLevel()->CurrentLayer(), 0);
    ASSERT_TRUE(RunUntil([&] { return hands->IsHoldingPaper(); }, 600));
    quickTap();
    EXPECT_EQ(screen->Tap(), 1);
    EXPECT_EQ(hands->Tap(), 1) << "the screen and the hands counted the same tap";
    ASSERT_TRUE(RunUntil([&] { return Painted(); }, 1200)) << "the paper goes down and the next layer comes";
    EXPECT_EQ(CurrentLevel()->CurrentLayer(), 1);

    // The last layer's three taps, as fast as a player can: taps during a shake wait for it.
    CurrentLevel()->LayerComplete();
    // Shakes off layer 1, so that the next line can wait for layer 2's glue and cover it.
    Tap();
    PaintAndCover();
    ASSERT_TRUE(RunUntil([&] { return hands->IsHoldingPaper(); }, 600));
    // Six taps a second, faster than the hands shake.
    for (int i = 0; i < 60 && !dynamic_cast<LevelCompleteScreen*>(Top()); ++i) {
        // One frame for the tap and nine after it make ten, which is six taps a second at 60
        // frames a second. The loop ends after 60 taps at the latest.
        quickTap();
        // The two counters are kept by different objects, so a tap taken by one and refused by the
        // other shows here at once.
        EXPECT_EQ(screen->Tap(), hands->Tap()) << "tap " << i;
        Frame(9);
    }
    EXPECT_NE(dynamic_cast<LevelCompleteScreen*>(Top()), nullptr)
        << "tapping on reaches the end of the level";
}

TEST_F(GameScreenFlowTest, ALaterLevelShowsItsNumberAndNoHint) {
    // Stored and flushed before Start, so the value is there when the Main scene comes up.
    gp::Prefs::SetInt(GameManager::DISPLAY_LEVEL_KEY, 37);
    gp::Prefs::Flush();
    Start();
    ASSERT_TRUE(RunUntil([&] { return Painted(); }));
    GameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    // This is the first layer too, where display level 1 does show the hint.
    EXPECT_FALSE(screen->IsHintShown());
    const auto* label = screen->GetGameObject()
                            ->GetTransform()
                            ->Find("Frame/LevelBanner/Label")
                            ->GetGameObject()
                            ->GetComponent<gp::ui::Text>();
    EXPECT_EQ(label->GetText(), "Level 37");
}

TEST_F(GameScreenFlowTest, TheGameOverAndStartScreensLeadBackToPlaying) {
    Start();
    ASSERT_TRUE(RunUntil([] { return Screen() != nullptr; }));
    // Every change of screen here is followed by a frame before the top screen is read.
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAME_OVER, false);
    Frame();
    auto* over = dynamic_cast<GameOverScreen*>(Top());
    ASSERT_NE(over, nullptr) << "the resource stored as GameOverScreenn";
    over->ResetGame();
    Frame();
    auto* start = dynamic_cast<StartScreen*>(Top());
    ASSERT_NE(start, nullptr);
    start->StartGame();
    Frame();
    EXPECT_NE(Screen(), nullptr);
    // Each step replaced the screen before it; had they been stacked, the count would be higher.
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
}

}  // namespace

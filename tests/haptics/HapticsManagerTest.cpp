// The haptics manager on a started engine, with a stand-in gamepad (or Android bridge) that
// records what it is asked: support, the switch, pulses per kind, bursts and the selection pulse.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/SaveData/SaveDataManager.h"
#include "core/Umbrella.h"
#include "engine/app/Engine.h"
#include "engine/base/Time.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Gamepad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/persistence/ProjectSaveDataInterface.h"
#include "haptics/HapticsAndroid.h"
#include "haptics/HapticsGamepad.h"
#include "haptics/HapticsManager.h"
#include "tests/core/SaveData/SaveDataTestSupport.h"
#include "tests/engine/ui/UITestSupport.h"

using LMCore::Umbrella;
using LMHaptics::Haptics::HapticsManager;
using HapticType = HapticsManager::HapticType;

namespace {

// Both clocks are noted for each request because a burst can be timed by either one.
struct Rumble {
    float low, high;
    int milliseconds;
    double gameTime, realTime;  // when it was asked for
};

class HapticsManagerTest : public gp::ui::test::UITest {
protected:
    // The base set-up comes first, and the store is initialised before the umbrella receives it.
    // The save store is the only service supplied; the other arguments stay null.
    void SetUp() override {
        UITest::SetUp();
        m_store.Initialise(&m_project);
        Umbrella::Instance().InitialiseCoreUmbrella(&m_store, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        Umbrella::Instance().Reset();
        UITest::TearDown();
        // The backend and the time scale are static and would carry over into the next test. The
        // rumble function also holds this fixture's address, so it must not outlive the fixture.
        gp::Gamepad::SetBackend({});
        gp::Time::SetTimeScale(1);
    }

    // The manager as the start-up makes it, on a desktop with or without a rumble pad.
    HapticsManager* Manager(bool gamepad) {
        // Installed before the manager exists, so whatever the manager asks during Initialise is
        // answered here. The first function reports whether a pad is present, and the second
        // records the request in place of rumbling.
        gp::Gamepad::SetBackend({[gamepad](std::string* name, std::string* whyNot) {
                                     *name = "Test Pad";
                                     *whyNot = "no game controller is attached";
                                     return gamepad;
                                 },
                                 [this](float low, float high, int ms) {
                                     m_rumbles.push_back({low, high, ms, gp::Time::TimeSinceStart(),
                                                          gp::Time::RealtimeSinceStartup()});
                                     return true;
                                 }});
        auto* manager = gp::GameObject::Create("Haptics")->AddComponent<HapticsManager>();
        manager->Initialise();
        Umbrella::Instance().InitialiseHapticsUmbrella(manager);
        return manager;
    }

    // Declared before the store that is given its address, so it is destroyed after it.
    ProjectSaveDataInterface m_project;
    LMCore::SaveData::SaveDataManager m_store;
    std::vector<Rumble> m_rumbles;
};

TEST_F(HapticsManagerTest, WithoutAGamepadItIsUnsupportedSaysSoOnceAndStillStoresTheSwitch) {
    // Must exist before Manager() runs, since the warning expected below is logged while the
    // manager starts.
    const gp::test::LogCapture log;
    HapticsManager* manager = Manager(false);
    EXPECT_FALSE(Umbrella::Instance().Haptics().GetSupported());
    EXPECT_EQ(log.Count(gp::LogLevel::WARNING), 1) << log.All();
    EXPECT_TRUE(log.Contains("Haptics: unsupported: no game controller is attached")) << log.All();
    // Unsupported haptics accept both calls quietly; the frames give a burst time to show any
    // later pulse.
    manager->Trigger(HapticType::HEAVY);
    manager->TriggerBurst(3, 0.01f, HapticType::LIGHT, false);
    Frame(10);
    EXPECT_TRUE(m_rumbles.empty());
    EXPECT_TRUE(manager->GetEnabled()) << "the default";
    manager->SetEnabled(false);
    EXPECT_FALSE(m_store.GetBool("haptic_enabled", {}, true));
    // Flushed at once, so a crash right after keeps it.
    const LMCore::SaveData::JsonObject stored =
        savetest::FlushedTable(gp::Engine::DataDirectory() / "prefs.sqlite3", "BUCKET_HAPTIC_MANAGER");
    ASSERT_TRUE(stored.contains("haptic_enabled"));
    // The table holds the switch as the number 0, not as a JSON false.
    EXPECT_EQ(stored.at("haptic_enabled"), LMCore::SaveData::JsonValue(0));
}

TEST_F(HapticsManagerTest, EachKindRumblesWithItsOwnStrengthAndLengthWhileSwitchedOn) {
    HapticsManager* manager = Manager(true);
    ASSERT_TRUE(manager->GetSupported());
    // Gathers the strength and length of each kind. A set drops equal entries, so eight remain
    // only if no two kinds share all three values.
    std::set<std::tuple<float, float, int>> kinds;
    // Walks the kinds by number from 0 to 7. A kind added to the enum needs this bound and the
    // expected count of 8 raised with it.
    for (int type = 0; type < 8; ++type) {
        m_rumbles.clear();
        manager->Trigger(static_cast<HapticType>(type));
        ASSERT_EQ(m_rumbles.size(), 1u) << type;
        const Rumble& r = m_rumbles[0];
        // The low motor may stay at 0, but the high motor and the length must be above 0, so every
        // kind can be felt.
        EXPECT_TRUE(r.low >= 0 && r.low <= 1 && r.high > 0 && r.high <= 1 && r.milliseconds > 0) << type;
        kinds.insert({r.low, r.high, r.milliseconds});
    }
    EXPECT_EQ(kinds.size(), 8u) << "two kinds feel the same";

    m_rumbles.clear();
    // Switched through the umbrella and triggered through the manager, which shows that both reach
    // the same object.
    Umbrella::Instance().Haptics().SetEnabled(false);
    manager->Trigger(HapticType::MEDIUM);
    EXPECT_TRUE(m_rumbles.empty()) << "switched off";
    EXPECT_FALSE(m_store.GetBool("haptic_enabled", {}, true)) << "kept in the save store";
}

TEST_F(HapticsManagerTest, ABurstSpacesItsPulsesByUpToTheGapInItsOwnTime) {
    HapticsManager* manager = Manager(true);
    constexpr double DT = 0.001;
    struct Case {
        bool useRealTime;
        float timeScale;
    };
    // The scaled cases tell the two clocks apart. At scale 0.25, a real-time burst that wrongly
    // followed game time could stretch a 0.1 s gap to 0.4 s of real time and break the upper
    // bound.
    for (const Case& c : {Case{false, 1.0f}, Case{false, 0.5f}, Case{true, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "real time " << c.useRealTime << ", time scale " << c.timeScale);
        gp::Time::SetTimeScale(c.timeScale);
        m_rumbles.clear();
        manager->TriggerBurst(3, 0.1f, HapticType::LIGHT, c.useRealTime);
        ASSERT_EQ(m_rumbles.size(), 1u) << "the first pulse at once";
        // Runs about 0.3 s of game time whatever the scale: some 310 frames at scale 1, 610 at 0.5
        // and 1210 at 0.25. Two gaps of at most 0.1 s each fit inside that, and the 10 extra
        // frames absorb rounding.
        Frame(static_cast<int>(0.3 / DT / c.timeScale) + 10, DT);
        ASSERT_EQ(m_rumbles.size(), 3u);
        for (std::size_t i = 1; i < m_rumbles.size(); ++i) {
            const double gap = c.useRealTime ? m_rumbles[i].realTime - m_rumbles[i - 1].realTime
                                             : m_rumbles[i].gameTime - m_rumbles[i - 1].gameTime;
            EXPECT_GE(gap, 0.0);
            // A pulse can only go out on a frame, so it may come slightly after its due time; two
            // frames of 1 ms raise the limit to 0.102 s.
            EXPECT_LE(gap, 0.1 + 2 * DT);
        }
    }
    // The frame count is fixed here because dividing by a scale of 0 is impossible. Half a second
    // of frames passes, yet only the immediate first pulse appears.
    gp::Time::SetTimeScale(0);
    m_rumbles.clear();
    manager->TriggerBurst(3, 0.1f, HapticType::LIGHT, false);
    Frame(500, DT);
    EXPECT_EQ(m_rumbles.size(), 1u) << "game time stands still";
}

TEST_F(HapticsManagerTest, TheSwitchSilencesTheRestOfARunningBurstUntilItIsOnAgain) {
    HapticsManager* manager = Manager(true);
    // Forty pulses have 39 gaps of at most 0.1 s, so the burst lasts 3.9 s at the longest, plus
    // the delay of waiting for frames. The 360 frames run in this test cover 6 s.
    manager->TriggerBurst(40, 0.1f, HapticType::MEDIUM, false);
    Frame(30);  // 0.5 s
    const std::size_t before = m_rumbles.size();
    EXPECT_GT(before, 1u);
    manager->SetEnabled(false);
    Frame(30);
    // Switching off takes effect on a burst already under way, without the burst being triggered
    // again or cancelled by the caller.
    EXPECT_EQ(m_rumbles.size(), before);
    manager->SetEnabled(true);
    Frame(300);  // past the end of the burst
    // More pulses after switching on show that the burst kept running silently.
    EXPECT_GT(m_rumbles.size(), before);
    EXPECT_LT(m_rumbles.size(), 40u) << "the pulses due while off are skipped, not saved up";
}

TEST_F(HapticsManagerTest, PressingAControlGivesASelectionPulseUnlessTaggedOrOff) {
    HapticsManager* manager = Manager(true);
    manager->Trigger(HapticType::SELECTION);
    ASSERT_EQ(m_rumbles.size(), 1u);
    // The length of a directly triggered selection pulse is kept as the reference for the pulses
    // caused by taps.
    const int selection = m_rumbles[0].milliseconds;
    gp::ui::Canvas* canvas = MakeCanvas();
    // Places a 200 by 200 button with its corner at the given point, so the two controls span 0 to
    // 200 and 300 to 500 across.
    auto control = [&](gp::Vec2 at, const char* name) {
        gp::ui::RectTransform* rt =
            gp::ui::test::Element(canvas->GetTransform(), {{0, 0}, {0, 0}, {0, 0}, at, {200, 200}}, name);
        rt->GetGameObject()->AddComponent<gp::ui::Image>();
        rt->GetGameObject()->AddComponent<gp::ui::Button>();
        return rt->GetGameObject();
    };
    control({0, 0}, "Button");
    control({300, 0}, "Quiet")->SetTag(HapticsManager::DONT_TRIGGER_HAPTIC_TAG);
    struct Case {
        gp::Vec2 at;
        bool enabled;
        bool pulse;
    };
    // In turn: the plain button, the tagged one, a point outside both, and the plain button again
    // with haptics switched off.
    for (const Case& c : {Case{{100, 100}, true, true}, Case{{400, 100}, true, false},
                          Case{{800, 800}, true, false}, Case{{100, 100}, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << (c.enabled ? "" : ", switched off"));
        Umbrella::Instance().Haptics().SetEnabled(c.enabled);
        m_rumbles.clear();
        Tap(c.at);
        Frame();
        // Stops the test on a wrong count, so the element read below exists.
        ASSERT_EQ(m_rumbles.size(), c.pulse ? 1u : 0u);
        if (c.pulse) {
            EXPECT_EQ(m_rumbles[0].milliseconds, selection);
        }
    }
}

class HapticsAndroidTest : public ::testing::Test {
protected:
    // The backend is static and its functions refer to locals of the test body, so it is removed
    // once the body has ended.
    void TearDown() override { gp::AndroidBridge::SetBackend({}); }
};

TEST_F(HapticsAndroidTest, VirtualKeyFeedbackOnThePlayerViewForEveryKindAndEnoughMemory) {
    // Any shared object can play the view, because only its address is compared.
    const auto view = std::make_shared<int>(7);
    long long memory = 0;
    std::vector<std::pair<void*, int>> feedback;
    std::string asked;
    // The lookup answers 1 for whatever constant is asked, and the feedback expected below must
    // carry that same 1. The name asked for is recorded for a separate check.
    gp::AndroidBridge::SetBackend({[&](std::string_view cls, std::string_view field) {
                                       asked = std::string(cls) + "." + std::string(field);
                                       return std::optional<int>(1);
                                   },
                                   [&] { return gp::AndroidBridge::JavaObject(view); },
                                   [&](const gp::AndroidBridge::JavaObject& v, int constant) {
                                       feedback.emplace_back(v.get(), constant);
                                       return true;
                                   },
                                   [&] { return memory; }});
    LMHaptics::Haptics::HapticsAndroid android;
    // Nothing has been triggered yet, so the constant was looked up during construction.
    EXPECT_EQ(asked, "android.view.HapticFeedbackConstants.VIRTUAL_KEY");
    // The limit includes 1024 itself. One object gives both answers, so the memory is asked again
    // on each call and not remembered.
    for (const auto& [megabytes, supported] : {std::pair{1023LL, false}, std::pair{1024LL, true}}) {
        memory = megabytes;
        EXPECT_EQ(android.IsSupported(), supported) << megabytes << " MB";
    }
    // The lowest, a middle and the highest kind all end in the same feedback, hence three equal
    // entries.
    for (int type : {0, 3, 7}) android.Trigger(type);
    const std::vector<std::pair<void*, int>> expected(3, {view.get(), 1});
    EXPECT_EQ(feedback, expected);
}

}  // namespace

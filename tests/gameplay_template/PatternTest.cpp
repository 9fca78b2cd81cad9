// Pattern movements (passes, loops, ping-pong, phase, leftover time) and patterns chaining them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay_template/Patterns/Pattern.h"
#include "gameplay_template/Patterns/PatternMovement.h"
#include "tests/gameplay_template/TemplateFixture.h"

using gp::Vec3;
using LMGameplay::Pattern;
using LMGameplay::PatternMovement;
using Type = LMGameplay::PatternMovement::TYPE;

namespace {

// Plays pattern movements and chains of them in fixed time steps and checks values, activity and
// the time handed on at the end of a pass. Movement tests call Setup and then Play themselves,
// while in the chain tests a Pattern on the same object drives the movements. Eight steps make one
// second, which is how the step counts below relate to durations. End callbacks capture nothing
// and report through static variables.
constexpr double DT = 0.125;  // an eighth of a second: exact in binary, so the sums are too

class PatternTest : public templatetest::TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        Boot();
    }
    // Adds another component at each call, so repeated calls on one object build a chain in the
    // order of the calls.
    static PatternMovement& Move(gp::GameObject* go, Type type, Vec3 from, Vec3 to, float duration,
                                 int loops = 0, bool pingpong = false) {
        PatternMovement* m = go->AddComponent<PatternMovement>();
        m->Setup(type, from, to, duration, loops, pingpong);
        return *m;
    }
    void Step(int frames = 1) { Frame(frames, DT); }
};

}  // namespace

TEST_F(PatternTest, AMovementRunsItsPassAndHandsOnTheOvershoot) {
    gp::GameObject* go = gp::GameObject::Create("Mover");
    PatternMovement& m = Move(go, Type::POSITION, {0, 0, 0}, {10, 0, 0}, 2);
    static float leftover = -1;
    // Reset because the static outlives a run of the test. A pass never hands on negative time, so
    // -1 means the callback did not run.
    leftover = -1;
    m.Play([](float rest) { leftover = rest; }, 0, 1);
    // One second of a two-second pass: ratio 0.5 of the way to 10.
    Step(8);
    EXPECT_NEAR(go->GetTransform()->GetLocalPosition().x, 5, 1e-3);
    EXPECT_TRUE(m.IsActive());
    Step(8);
    EXPECT_NEAR(go->GetTransform()->GetLocalPosition().x, 10, 1e-3);
    EXPECT_FALSE(m.IsActive());
    EXPECT_NEAR(leftover, 0, 1e-4);

    m.Play([](float rest) { leftover = rest; }, 0, 1);
    // The frame is 0.25 s longer than the pass. The position must stop at 10 and the excess goes
    // to the callback.
    Frame(1, 2.25);  // one long frame
    EXPECT_NEAR(go->GetTransform()->GetLocalPosition().x, 10, 1e-3);
    EXPECT_NEAR(leftover, 0.25, 1e-4) << "the overshoot of that frame";

    m.Stop(true);
    EXPECT_EQ(go->GetTransform()->GetLocalPosition().x, 0) << "put back at the start";
}

TEST_F(PatternTest, LoopsPingPongAndPhase) {
    gp::GameObject* a = gp::GameObject::Create("A");
    PatternMovement& pingpong = Move(a, Type::POSITION, {0, 0, 0}, {1, 0, 0}, 1, 1, true);
    pingpong.Play({}, 0, 1);
    std::vector<float> xs;
    // Entry i is taken after (i + 1) * 0.125 s: xs[7] is the far end at 1 s and xs[15] the return
    // at 2 s. The last four entries show that the object stays put.
    for (int i = 0; i < 20; ++i) {
        Step();
        xs.push_back(a->GetTransform()->GetLocalPosition().x);
    }
    EXPECT_NEAR(xs[3], 0.5f, 1e-4);
    EXPECT_NEAR(xs[7], 1.0f, 1e-4);
    EXPECT_NEAR(xs[11], 0.5f, 1e-4) << "back";
    EXPECT_NEAR(xs[15], 0.0f, 1e-4);
    EXPECT_FALSE(pingpong.IsActive()) << "one loop, then it stops";
    EXPECT_NEAR(xs[19], 0.0f, 1e-4);

    gp::GameObject* b = gp::GameObject::Create("B");
    PatternMovement& forever = Move(b, Type::SCALE, {1, 1, 1}, {2, 2, 2}, 0.5f, -1);
    forever.Play({}, 0, 1);
    // 125 s, or 250 passes of half a second.
    Step(1000);
    EXPECT_TRUE(forever.IsActive()) << "negative loops never end";

    gp::GameObject* c = gp::GameObject::Create("C");
    PatternMovement& phased = Move(c, Type::POSITION, {0, 0, 0}, {100, 0, 0}, 2);
    // 0.5 s of a 2 s pass shifts the ratio by 0.25. The first step adds 0.0625, which gives 31.25.
    phased.SetInitialTime(0.5f);
    phased.Play({}, 0, 1);
    Step();
    EXPECT_NEAR(c->GetTransform()->GetLocalPosition().x, 31.25f, 1e-3) << "starting from ratio 0.25";
    Step(11);  // 1.5 s in: the end of the curve
    EXPECT_NEAR(c->GetTransform()->GetLocalPosition().x, 100, 1e-3);
    Step();  // wrapped to its start
    EXPECT_NEAR(c->GetTransform()->GetLocalPosition().x, 6.25f, 1e-3);
    // Sixteen steps make the full 2 s, so the shift moves where the pass begins and ends but not
    // how long it lasts.
    Step(3);
    EXPECT_NEAR(c->GetTransform()->GetLocalPosition().x, 25, 1e-3) << "it ends at the phase it began";
    EXPECT_FALSE(phased.IsActive());

    gp::GameObject* d = gp::GameObject::Create("D");
    PatternMovement& instant = Move(d, Type::POSITION, {7, 7, 7}, {9, 9, 9}, 0);
    static int ended = 0;
    instant.Play([](float) { ++ended; }, 0, 1);
    Step();
    EXPECT_EQ(ended, 1) << "a pass of no length ends in its first frame";
    // D was created at the origin, and neither 7 nor 9 was written to it.
    EXPECT_EQ(d->GetTransform()->GetLocalPosition().x, 0) << "without applying a value";
}

TEST_F(PatternTest, APatternChainsItsMovementsAndCarriesLeftoverTime) {
    gp::GameObject* go = gp::GameObject::Create("Chain");
    // Kept inactive while it is assembled, so that the pattern does not start before its movements
    // are there.
    go->SetActive(false);
    Pattern* pattern = go->AddComponent<Pattern>();
    pattern->SetPingPong(true);
    // The five loops and the ping-pong given here are meant to be overruled: under a pattern each
    // movement runs a single pass.
    for (int i = 0; i < 3; ++i) Move(go, Type::DELAY, {}, {}, 1, 5, true);
    go->SetActive(true);  // the movements learn that the pattern drives them
    for (const auto& m : pattern->Movements()) EXPECT_EQ(m->Loops(), 0);
    std::vector<int> played;  // the movement running in the middle of each second
    // Half a second in, so the samples fall between the handovers at whole seconds.
    Step(4);
    for (int second = 0; second < 8; ++second) {
        played.push_back(pattern->Current());
        Step(8);
    }
    // The movement at each end plays twice in a row, once on the way there and once on the way
    // back.
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1}));

    gp::GameObject* skip = gp::GameObject::Create("Skip");
    skip->SetActive(false);
    Pattern* offset = skip->AddComponent<Pattern>();
    // 2.5 s uses up two movements of one second and leaves 0.5 s for the third.
    offset->SetTimeOffset(2.5f);
    for (int i = 0; i < 3; ++i) Move(skip, Type::DELAY, {}, {}, 1);
    skip->SetActive(true);
    Step(1);  // the pattern's first frame starts it
    EXPECT_EQ(offset->Current(), 2);
    const auto& third = *offset->Movements()[2].Get();
    EXPECT_NEAR(third.GetTimer(), 0.5 + DT, 1e-5) << "0.5 s into the third, plus this frame";
}

TEST_F(PatternTest, APatternWithoutMovementsOrWithoutTimeStopsWithAnError) {
    gp::test::LogCapture log(gp::LogLevel::ERROR);
    gp::GameObject* empty = gp::GameObject::Create("Empty");
    empty->AddComponent<Pattern>();
    Step();
    EXPECT_TRUE(log.Contains("the pattern has no movements to play")) << log.All();

    gp::GameObject* zero = gp::GameObject::Create("Zero");
    zero->SetActive(false);
    Pattern* pattern = zero->AddComponent<Pattern>();
    pattern->SetPingPong(true);
    // Movements of length 0 take nothing off this second, so skipping through them could never use
    // it up, and ping-pong would keep supplying the next one.
    pattern->SetTimeOffset(1);
    Move(zero, Type::DELAY, {}, {}, 0);
    Move(zero, Type::DELAY, {}, {}, 0);
    zero->SetActive(true);
    Step(2);  // would never return if the skipping went round for ever
    EXPECT_TRUE(log.Contains("the pattern's movements take no time, so it stops")) << log.All();
}

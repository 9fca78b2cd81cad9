/*
 * Runs coroutines as sequences owned by a behaviour and checks when each step happens.
 * StartSequence runs the body up to its first wait; after that the scheduler resumes it from
 * within Frame(), at a point set by the kind of wait. The coroutines and the Runner's Update and
 * LateUpdate write to one shared log, so its order shows where in the frame a step ran. The other
 * tests cover what ends a sequence early, nesting, and exceptions.
 */
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

std::vector<std::string>& Log_() {
    static std::vector<std::string> log;
    return log;
}

class Runner : public Behaviour {
public:
    void Update() override { Log_().push_back("Update"); }
    void LateUpdate() override { Log_().push_back("LateUpdate"); }
};

// The tag is taken by value so that it is stored with the coroutine; a reference to the caller's
// temporary would be dangling by the first resume.
Sequence Steps(std::string tag) {
    Log_().push_back(tag + "0");
    co_await NextFrame{};
    Log_().push_back(tag + "1");
    co_await NextFrame{};
    Log_().push_back(tag + "2");
}

Sequence Child(int* counter) {
    (*counter)++;
    co_await NextFrame{};
    (*counter)++;
}

// Both pointers are used after later frames, so what they point to must outlive the sequence.
Sequence Parent(int* counter, bool* done) {
    co_await Child(counter);
    co_await Child(counter);
    *done = true;
}

// Waits one frame first, so the exception is thrown while the scheduler resumes it and not inside
// StartSequence.
Sequence Failing() {
    co_await NextFrame{};
    throw std::runtime_error("sequence broke");
}

class SequenceTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Log_().clear();
        m_runner = GameObject::Create("runner")->AddComponent<Runner>();
    }
    Runner* m_runner = nullptr;
};

using V = std::vector<std::string>;

TEST_F(SequenceTest, FirstStepRunsInsideTheStartAndNextFrameResumesAfterUpdate) {
    SequenceHandle h = m_runner->StartSequence(Steps("s"));
    EXPECT_EQ(Log_(), (V{"s0"}));
    EXPECT_TRUE(SequenceScheduler::IsRunning(h));
    Log_().clear();
    Frame();
    EXPECT_EQ(Log_(), (V{"Update", "s1", "LateUpdate"}));
    Log_().clear();
    Frame();
    EXPECT_EQ(Log_(), (V{"Update", "s2", "LateUpdate"}));
    // The second resume logs "s2" and reaches the end of the body, which finishes the sequence in
    // that same frame.
    EXPECT_FALSE(SequenceScheduler::IsRunning(h));
}

// Each wait kind, at a fixed frame time of 0.1 s: the frame (1-based) in which it resumes.
TEST_F(SequenceTest, WaitKindsResumeAtTheRightFrame) {
    struct Case {
        const char* name;
        std::function<Sequence(long long*)> make;
        float timeScale;
        long long resumeFrame;
    };
    // At 0.1 s a frame, 0.3 s of game time takes 3 frames. At half speed each frame counts 0.05 s,
    // so it takes 6. At scale 0 game time stands still, yet the real-time wait still ends after 3.
    const Case cases[] = {
        {"next frame",
         [](long long* f) -> Sequence {
             co_await NextFrame{};
             *f = Time::FrameCount();
         },
         1, 1},
        {"0.3 s game time",
         [](long long* f) -> Sequence {
             co_await WaitSeconds(0.3);
             *f = Time::FrameCount();
         },
         1, 3},
        {"0 s waits a frame",
         [](long long* f) -> Sequence {
             co_await WaitSeconds(0);
             *f = Time::FrameCount();
         },
         1, 1},
        {"game time at half speed",
         [](long long* f) -> Sequence {
             co_await WaitSeconds(0.3);
             *f = Time::FrameCount();
         },
         0.5f, 6},
        {"real time ignores the scale",
         [](long long* f) -> Sequence {
             co_await WaitRealSeconds(0.3);
             *f = Time::FrameCount();
         },
         0.0f, 3},
        {"until a condition",
         [](long long* f) -> Sequence {
             const long long start = Time::FrameCount();
             co_await WaitUntil([start] { return Time::FrameCount() >= start + 4; });
             *f = Time::FrameCount();
         },
         1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        const long long startFrame = Time::FrameCount();
        long long resumed = -1;
        m_runner->StartSequence(c.make(&resumed));
        // -1 means not resumed yet. The limit of 10 frames makes a wait that never ends fail the
        // comparison instead of hanging the test.
        for (int i = 0; i < 10 && resumed < 0; ++i) Frame(1, 0.1);
        EXPECT_EQ(resumed - startFrame, c.resumeFrame);
        // The scale is global, so it is put back before the next case.
        Time::SetTimeScale(1);
    }
}

TEST_F(SequenceTest, EndOfFrameResumesAfterLateUpdate) {
    // The lambda object is a temporary that is gone before the resume; it captures nothing, so the
    // rest of the body has nothing to read from it.
    m_runner->StartSequence([]() -> Sequence {
        co_await EndOfFrame{};
        Log_().push_back("end");
    }());
    Frame();
    EXPECT_EQ(Log_(), (V{"Update", "LateUpdate", "end"}));
}

TEST_F(SequenceTest, StoppedByHandleByOwnerDestructionAndByDeactivation) {
    SequenceHandle a = m_runner->StartSequence(Steps("a"));
    m_runner->StopSequence(a);
    Frame(3);
    EXPECT_EQ(std::count(Log_().begin(), Log_().end(), "a1"), 0);

    GameObject* other = GameObject::Create("other");
    auto* owner = other->AddComponent<Runner>();
    SequenceHandle b = owner->StartSequence(Steps("b"));
    Object::DestroyImmediate(other);
    EXPECT_FALSE(SequenceScheduler::IsRunning(b));

    GameObject* third = GameObject::Create("third");
    auto* r3 = third->AddComponent<Runner>();
    SequenceHandle c = r3->StartSequence(Steps("c"));
    r3->SetEnabled(false);
    EXPECT_TRUE(SequenceScheduler::IsRunning(c)) << "disabling the behaviour alone keeps it running";
    third->SetActive(false);
    EXPECT_FALSE(SequenceScheduler::IsRunning(c)) << "switching the object off stops it";
    test::LogCapture log;
    // Steps("d") is called before StartSequence can refuse it, yet "d0" must not be logged: a
    // sequence does not begin its body until it is started.
    EXPECT_TRUE(r3->StartSequence(Steps("d")).IsNone());
    EXPECT_TRUE(log.Contains("inactive"));
    Frame(3);
    for (const char* s : {"b1", "c1", "d0"}) EXPECT_EQ(std::count(Log_().begin(), Log_().end(), s), 0) << s;
}

TEST_F(SequenceTest, NestedSequencesRunInTurnAndFailuresAreLogged) {
    int counter = 0;
    bool done = false;
    m_runner->StartSequence(Parent(&counter, &done));
    // The first child has counted once and waits. On the next frame it counts to 2 and ends, and
    // the second child counts to 3 and waits; the frame after that brings 4 and sets done.
    EXPECT_EQ(counter, 1);
    Frame();
    EXPECT_EQ(counter, 3) << "the first child ends and the second starts in the same resume";
    Frame();
    EXPECT_EQ(counter, 4);
    EXPECT_TRUE(done);

    test::LogCapture log;
    SequenceHandle h = m_runner->StartSequence(Failing());
    Frame();
    EXPECT_FALSE(SequenceScheduler::IsRunning(h));
    EXPECT_TRUE(log.Contains("sequence broke")) << log.All();
    EXPECT_TRUE(log.Contains("runner")) << "the owner's path is named";
}

// A plain object (not a behaviour) has its sequence run by a runner behaviour; it ends with the
// runner.
TEST_F(SequenceTest, ARunnerServesPlainObjects) {
    // The coroutine works on fader through its this pointer, so fader has to outlive the sequence;
    // the runner does not own it.
    struct Fader {
        float volume = 1;
        Sequence FadeOut() {
            while (volume > 0) {
                volume -= 0.25f;
                co_await NextFrame{};
            }
        }
    } fader;
    GameObject* host = GameObject::Create("host");
    auto* runner = host->AddComponent<Runner>();
    SequenceHandle h = runner->StartSequence(fader.FadeOut());
    EXPECT_FLOAT_EQ(fader.volume, 0.75f);
    Frame(2);
    EXPECT_FLOAT_EQ(fader.volume, 0.25f);
    // Takes effect at the end of the frame, so the sequence gets one more step, from 0.25 to 0.
    // That step stops at the wait inside the loop, so the body has not finished by itself: it is
    // the host's destruction that ends it.
    Object::Destroy(host);
    Frame();
    EXPECT_FALSE(SequenceScheduler::IsRunning(h));
    EXPECT_FLOAT_EQ(fader.volume, 0.0f) << "the last frame of the host still ran it";
    Frame(3);
    EXPECT_FLOAT_EQ(fader.volume, 0.0f);
}

}  // namespace
}  // namespace gp

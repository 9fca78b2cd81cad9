/*
 * Checks how the events in GameplayEvents deliver: who is called, in which order, and what happens
 * when the list of subscribers changes. Listeners subscribe with a receiver and a handler, the
 * Send functions raise the event, and the handlers append to a log whose order the tests compare.
 * The events are static and so shared by all tests, which is why TearDown clears the two that are
 * subscribed to; the listeners live on a test's stack and must not stay registered after it. The
 * last test raises nothing and only counts subscriptions made from several threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "game/flow/GameplayEvents.h"

namespace {

// Logs its name followed by the argument, so listener a called with 1 leaves "a1". OnOther is
// there to be a handler that was not subscribed on the same receiver.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnLayer(int i) { log->push_back(name + std::to_string(i)); }
    void OnOther(int i) { log->push_back(name + "other" + std::to_string(i)); }
};

// Unsubscribes itself from inside its own call, which changes the list of subscribers while a
// raise is going through it.
struct SelfRemover {
    std::vector<std::string>* log;
    void OnLayer(int i) {
        log->push_back("self" + std::to_string(i));
        GameplayEvents::FadeInArtLayer.Unsubscribe(this, &SelfRemover::OnLayer);
    }
};

int s_basicCalls = 0;
void Basic() { s_basicCalls++; }

class GameplayEventsTest : public ::testing::Test {
protected:
    void TearDown() override {
        GameplayEvents::FadeInArtLayer.Clear();
        GameplayEvents::ShakeGlitter.Clear();
    }
    std::vector<std::string> log;
};

TEST_F(GameplayEventsTest, RaiseWithoutSubscribersDoesNothing) {
    GameplayEvents::SendFadeInArtLayerEvent(0);
    GameplayEvents::SendGameOverEvent();
    EXPECT_EQ(GameplayEvents::FadeInArtLayer.Count(), 0u);
}

TEST_F(GameplayEventsTest, OrderDuplicatesAndRemoval) {
    Listener a{&log, "a"}, b{&log, "b"};
    GameplayEvents::FadeInArtLayer.Subscribe(&a, &Listener::OnLayer);
    GameplayEvents::FadeInArtLayer.Subscribe(&b, &Listener::OnLayer);
    GameplayEvents::FadeInArtLayer.Subscribe(&a, &Listener::OnLayer);
    GameplayEvents::SendFadeInArtLayerEvent(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));

    log.clear();
    // The list is a, b, a. Removing the first a would leave b, a and log "b2" before "a2";
    // removing the latest leaves a, b.
    GameplayEvents::FadeInArtLayer.Unsubscribe(&a, &Listener::OnLayer);
    GameplayEvents::SendFadeInArtLayerEvent(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"})) << "the most recent registration went";

    log.clear();
    // Not registered: same receiver, other handler; other receiver, same handler.
    GameplayEvents::FadeInArtLayer.Unsubscribe(&a, &Listener::OnOther);
    Listener c{&log, "c"};
    GameplayEvents::FadeInArtLayer.Unsubscribe(&c, &Listener::OnLayer);
    GameplayEvents::SendFadeInArtLayerEvent(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a3", "b3"}));

    // A plain function can subscribe without a receiver. The second raise comes after its removal,
    // so the count stays at 1.
    GameplayEvents::ShakeGlitter.Subscribe(&Basic);
    GameplayEvents::SendShakeGlitterEvent();
    GameplayEvents::ShakeGlitter.Unsubscribe(&Basic);
    GameplayEvents::SendShakeGlitterEvent();
    EXPECT_EQ(s_basicCalls, 1);
}

TEST_F(GameplayEventsTest, ChangesDuringARaiseAffectTheNextRaise) {
    SelfRemover s{&log};
    Listener late{&log, "late"};
    struct Adder {
        Listener* late;
        void OnLayer(int) { GameplayEvents::FadeInArtLayer.Subscribe(late, &Listener::OnLayer); }
    } adder{&late};
    // The self-remover stands before the adder, so its removal must not make the running raise
    // skip the adder; "late1" in the second raise shows that the adder did run in the first.
    GameplayEvents::FadeInArtLayer.Subscribe(&s, &SelfRemover::OnLayer);
    GameplayEvents::FadeInArtLayer.Subscribe(&adder, &Adder::OnLayer);
    GameplayEvents::SendFadeInArtLayerEvent(0);
    EXPECT_EQ(log, (std::vector<std::string>{"self0"})) << "the late subscriber waits for the next raise";
    log.clear();
    // The adder runs again here and registers late a second time, yet the log holds one "late1",
    // because that new entry too waits for the next raise.
    GameplayEvents::SendFadeInArtLayerEvent(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late1"})) << "the self-remover is gone";
}

TEST_F(GameplayEventsTest, ConcurrentSubscriptionsAreNeverLost) {
    constexpr int THREADS = 4, EACH = 500;
    // All 2000 listeners exist before a thread starts, so their addresses stay fixed. Thread t
    // uses slots t * 500 to t * 500 + 499, and no two threads share one.
    std::vector<Listener> listeners(THREADS * EACH, Listener{&log, "x"});
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop changes it while threads are already running.
        threads.emplace_back([&, t] {
            for (int i = 0; i < EACH; ++i) {
                GameplayEvents::FadeInArtLayer.Subscribe(&listeners[t * EACH + i], &Listener::OnLayer);
            }
        });
    }
    for (auto& th : threads) th.join();
    // Read after all threads have joined, so the count is final; two subscriptions overwriting
    // each other would leave it below 2000.
    EXPECT_EQ(GameplayEvents::FadeInArtLayer.Count(), static_cast<size_t>(THREADS * EACH));
}

}  // namespace

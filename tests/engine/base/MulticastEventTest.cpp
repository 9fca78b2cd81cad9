// The event list under threads: subscriptions and removals racing with raises are never lost,
// never seen half made, and no list is freed while a raise still reads it (the sanitizer builds
// catch that).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/MulticastEvent.h"

namespace {

// Many Counters share one total through the pointer; each is a subscriber of its own by its
// address.
struct Counter {
    std::atomic<long>* calls;
    void On(int) { calls->fetch_add(1, std::memory_order_relaxed); }
};

TEST(MulticastEvent, ChangesRacingWithRaisesKeepEveryRaiseWhole) {
    gp::MulticastEvent<int> event;
    std::atomic<long> permanentCalls{0}, otherCalls{0};
    Counter permanent{&permanentCalls};
    event.Subscribe(&permanent, &Counter::On);

    constexpr int CHANGERS = 4, EACH = 300, RAISERS = 2;
    // Filled before any thread starts and never resized, since the event is given the addresses of
    // its elements.
    std::vector<Counter> others(CHANGERS * EACH, Counter{&otherCalls});
    std::atomic<bool> changing{true};
    std::atomic<long> raises{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < RAISERS; ++r) {
        threads.emplace_back([&] {
            while (changing.load()) {
                const long before = permanentCalls.load();
                event.Raise(1);
                raises.fetch_add(1);
                // At least one more, not exactly one: the other raising thread may have added
                // calls since `before` was read.
                EXPECT_GE(permanentCalls.load(), before + 1) << "each raise reaches the one that never left";
                const std::size_t n = event.Count();
                EXPECT_GE(n, 1u);
                EXPECT_LE(n, others.size() + 1);
            }
        });
    }
    std::vector<std::thread> changers;
    for (int t = 0; t < CHANGERS; ++t) {
        changers.emplace_back([&, t] {
            // Each thread works on its own 300 elements, so the threads share only the event. It
            // adds all, removes all, then adds every second one again, which leaves 150 per
            // thread: 600 in all, and 601 with the permanent one.
            for (int i = 0; i < EACH; ++i) event.Subscribe(&others[t * EACH + i], &Counter::On);
            for (int i = 0; i < EACH; ++i) event.Unsubscribe(&others[t * EACH + i], &Counter::On);
            for (int i = 0; i < EACH; i += 2) event.Subscribe(&others[t * EACH + i], &Counter::On);
        });
    }
    for (auto& th : changers) th.join();
    // Cleared only after the changers have finished, so that the raising threads can run during
    // all of the changes.
    changing = false;
    for (auto& th : threads) th.join();

    EXPECT_EQ(event.Count(), 1u + CHANGERS * EACH / 2) << "no change was lost";
    EXPECT_EQ(permanentCalls.load(), raises.load()) << "every raise saw the subscriber that never left";
    permanentCalls = 0;
    otherCalls = 0;
    // With one thread left the counts are exact: one call per remaining subscriber.
    event.Raise(2);
    EXPECT_EQ(permanentCalls.load(), 1);
    EXPECT_EQ(otherCalls.load(), CHANGERS * EACH / 2);
    event.Clear();
    EXPECT_EQ(event.Count(), 0u);
}

}  // namespace

// The event list's raise and subscribe, against the same copy-on-write list held by
// std::atomic<std::shared_ptr> (which takes a spin lock inside in this standard library), side by
// side in one run:
//   build/release/bench/event_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/MulticastEvent.h"

namespace {

// Sums the raised values, so with Raise(1) the total equals the number of calls received.
struct Listener {
    long calls = 0;
    void On(int v) { calls += v; }
};

// The peer: the same immutable list of the same entries (receiver, liveness watch, handler
// called through a thunk) swapped whole, behind an atomic shared_ptr.
class SharedPtrEvent {
public:
    // Duplicates are kept: a listener subscribed twice is called twice per raise.
    void Subscribe(Listener* l) {
        Modify([&](List& list) { list.push_back(Entry::Make(l)); });
    }
    // Builds an equal entry to search with, and removes only the latest match. The handler bytes
    // need no comparison, since every entry made here holds Listener::On. Without a match the list
    // is swapped for an equal copy.
    void Unsubscribe(Listener* l) {
        const Entry gone = Entry::Make(l);
        Modify([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->receiver == gone.receiver && it->watch == gone.watch && it->call == gone.call) {
                    // A reverse iterator's base lies one element further on, hence the step: a
                    // match at index 2 of three gives begin() + 2. The return must follow, because
                    // erase invalidates the iterator.
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }
    void Raise(int v) const {
        // Holds one list for the whole raise, so a change made meanwhile builds another list and
        // affects only later raises.
        const std::shared_ptr<const List> list = m_list.load(std::memory_order_acquire);
        if (!list) return;
        for (const Entry& e : *list) {
            if (!e.watch.Alive()) continue;
            e.call(e, v);
        }
    }

private:
    struct Entry {
        void* receiver = nullptr;
        gp::ReceiverWatch watch;
        void (*call)(const Entry&, int) = nullptr;
        // Raw storage for a pointer to member function, which takes two pointers in the Itanium
        // C++ ABI. It is filled and read through memcpy, so no typed object has to live in the
        // bytes.
        alignas(std::max_align_t) unsigned char handler[2 * sizeof(void*)] = {};
        static Entry Make(Listener* l) {
            Entry e;
            e.receiver = l;
            e.watch = gp::WatchReceiver(l);
            void (Listener::*h)(int) = &Listener::On;
            std::memcpy(e.handler, &h, sizeof(h));
            // The lambda captures nothing, so it converts to a plain function pointer and the
            // receiver comes from the entry itself.
            e.call = [](const Entry& self, int a) {
                void (Listener::*m)(int);
                std::memcpy(&m, self.handler, sizeof(m));
                (static_cast<Listener*>(self.receiver)->*m)(a);
            };
            return e;
        }
    };
    using List = std::vector<Entry>;
    // May call change more than once, each time on a fresh copy, so change must depend on nothing
    // but the list it is given.
    template <class Fn>
    void Modify(Fn&& change) {
        std::shared_ptr<const List> current = m_list.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List());
            change(*next);
            // An empty list is stored as null, which Raise tests for first.
            std::shared_ptr<const List> replacement = next->empty() ? nullptr : std::move(next);
            // On failure, which the weak form also allows without a real conflict, current is
            // reloaded, so the next pass copies the newest list.
            if (m_list.compare_exchange_weak(current, replacement, std::memory_order_acq_rel,
                                             std::memory_order_acquire))
                return;
        }
    }
    std::atomic<std::shared_ptr<const List>> m_list;
};

// Gives the engine's event the same three calls as SharedPtrEvent, so both run through the same
// benchmark templates.
struct Ours {
    gp::MulticastEvent<int> event;
    void Subscribe(Listener* l) { event.Subscribe(l, &Listener::On); }
    void Unsubscribe(Listener* l) { event.Unsubscribe(l, &Listener::On); }
    void Raise(int v) const { event.Raise(v); }
};

// One iteration is one raise, so with 8 listeners it covers 8 handler calls. The vector gets its
// full size before subscribing because the events keep the listeners' addresses; front() needs a
// count of at least 1.
template <class Event>
void BM_Raise(benchmark::State& state) {
    Event event;
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (Listener& l : listeners) event.Subscribe(&l);
    for (auto _ : state) event.Raise(1);
    benchmark::DoNotOptimize(listeners.front().calls);
}

// Each iteration returns the list to its starting size. With 8 listeners, SharedPtrEvent copies 8
// entries to subscribe and 9 to unsubscribe, and its search from the back finds the extra one at
// once.
template <class Event>
void BM_SubscribeAndUnsubscribe(benchmark::State& state) {
    Event event;
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (Listener& l : listeners) event.Subscribe(&l);
    Listener extra;
    for (auto _ : state) {
        event.Subscribe(&extra);
        event.Unsubscribe(&extra);
    }
}

BENCHMARK(BM_Raise<Ours>)->Arg(1)->Arg(8)->Name("Raise/lock-free");
BENCHMARK(BM_Raise<SharedPtrEvent>)->Arg(1)->Arg(8)->Name("Raise/atomic_shared_ptr");
BENCHMARK(BM_SubscribeAndUnsubscribe<Ours>)->Arg(8)->Name("SubscribeAndUnsubscribe/lock-free");
BENCHMARK(BM_SubscribeAndUnsubscribe<SharedPtrEvent>)
    ->Arg(8)
    ->Name("SubscribeAndUnsubscribe/atomic_shared_ptr");

}  // namespace

BENCHMARK_MAIN();

#pragma once
// A class-level event: an ordered list of (receiver, handler) pairs called in subscription order.
//
// The list is immutable and swapped whole: Subscribe and Unsubscribe build a new list from the
// current one and install it with a compare-and-swap, retrying if another thread got there first,
// so concurrent subscriptions are never lost. Raise reads the list once and calls that list, so a
// handler that subscribes or unsubscribes during a raise changes the next raise, not this one.
//
//   MulticastEvent<int> FadeIn;
//   FadeIn.Subscribe(this, &ArtPiece::OnFadeIn);   // member function
//   FadeIn.Subscribe(&FreeFunction);               // plain function
//   FadeIn.Raise(2);
//
// Pairs compare equal when receiver and handler are the same; the same pair may be added twice
// and then runs twice; Unsubscribe removes the most recently added equal pair.
//
// A receiver that is a scene object is held by its generation-checked id as well: once the object
// is gone (destroyed at once, at the end of the frame, or with its scene) it is never called again,
// whether or not it unsubscribed, and the next raise drops its pairs.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/ReceiverWatch.h"

namespace gp {

template <class... Args>
class MulticastEvent {
public:
    template <class C>
    void Subscribe(C* receiver, void (C::*handler)(Args...)) {
        Modify([&](List& list) { list.push_back(Entry::Make(receiver, handler)); });
    }
    void Subscribe(void (*handler)(Args...)) {
        Modify([&](List& list) { list.push_back(Entry::Make(handler)); });
    }
    template <class C>
    void Unsubscribe(C* receiver, void (C::*handler)(Args...)) {
        Remove(Entry::Make(receiver, handler));
    }
    void Unsubscribe(void (*handler)(Args...)) { Remove(Entry::Make(handler)); }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = m_list.load(std::memory_order_acquire);
        if (!list) return;
        bool gone = false;
        for (const Entry& e : *list) {
            // Checked before each call: an earlier handler may have destroyed this receiver.
            if (!e.watch.Alive()) {
                gone = true;
                continue;
            }
            e.call(e, args...);
        }
        if (gone) Modify([](List& l) { std::erase_if(l, [](const Entry& e) { return !e.watch.Alive(); }); });
    }

    // The pairs whose receivers live.
    std::size_t Count() const {
        const auto list = m_list.load(std::memory_order_acquire);
        if (!list) return 0;
        std::size_t n = 0;
        for (const Entry& e : *list) n += e.watch.Alive();
        return n;
    }
    void Clear() { m_list.store(nullptr, std::memory_order_release); }

private:
    struct Entry {
        void* receiver = nullptr;
        ReceiverWatch watch;
        void (*call)(const Entry&, Args...) = nullptr;
        // The handler itself: a member function pointer (or a plain function pointer), kept as
        // bytes so that equality needs no knowledge of the receiver's class.
        alignas(std::max_align_t) unsigned char handler[2 * sizeof(void*)] = {};

        template <class C>
        static Entry Make(C* receiver, void (C::*h)(Args...)) {
            static_assert(sizeof(h) <= sizeof(Entry::handler), "member function pointer too large");
            Entry e;
            e.receiver = receiver;
            e.watch = WatchReceiver(receiver);
            std::memcpy(e.handler, &h, sizeof(h));
            e.call = [](const Entry& self, Args... a) {
                void (C::*m)(Args...);
                std::memcpy(&m, self.handler, sizeof(m));
                (static_cast<C*>(self.receiver)->*m)(a...);
            };
            return e;
        }
        static Entry Make(void (*h)(Args...)) {
            Entry e;
            std::memcpy(e.handler, &h, sizeof(h));
            e.call = [](const Entry& self, Args... a) {
                void (*f)(Args...);
                std::memcpy(&f, self.handler, sizeof(f));
                f(a...);
            };
            return e;
        }
        bool operator==(const Entry& o) const {
            return receiver == o.receiver && watch == o.watch && call == o.call &&
                   std::memcmp(handler, o.handler, sizeof(handler)) == 0;
        }
    };
    using List = std::vector<Entry>;

    template <class Fn>
    void Modify(Fn&& change) const {
        std::shared_ptr<const List> current = m_list.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List());
            change(*next);
            std::shared_ptr<const List> replacement =
                next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
            if (m_list.compare_exchange_weak(current, replacement, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
                return;
            }
        }
    }

    void Remove(const Entry& entry) {
        Modify([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (*it == entry) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    // Mutable: a raise drops the pairs of receivers that are gone.
    mutable std::atomic<std::shared_ptr<const List>> m_list;
};

}  // namespace gp

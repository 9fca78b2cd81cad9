#pragma once
// A class-level event: an ordered list of (receiver, handler) pairs called in subscription order.
//
// The list is immutable and swapped whole: Subscribe and Unsubscribe build a new list from the
// current one and install it with a compare-and-swap, retrying if another thread got there first,
// so concurrent subscriptions are never lost. Raise reads the list once and calls that list, so a
// handler that subscribes or unsubscribes during a raise changes the next raise, not this one.
//
// Lock-free: the list is held by an atomic raw pointer. A list that was replaced may still be
// read by a raise (or a change copying it) on another thread, so it is retired rather than freed,
// and the retired lists are freed by whoever leaves the event with no reader left. Every reader
// counts itself in before it loads the list and out after its last use, so a count of zero seen
// after a list was retired means nobody can still hold it. (std::atomic<std::shared_ptr> would
// do the bookkeeping, but in this standard library it takes a spin lock inside.)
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
    constexpr MulticastEvent() = default;
    MulticastEvent(const MulticastEvent&) = delete;
    MulticastEvent& operator=(const MulticastEvent&) = delete;
    ~MulticastEvent() {
        delete m_list.load(std::memory_order_relaxed);
        FreeChain(m_retired.load(std::memory_order_relaxed));
    }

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
        const Reading reading(*this);
        const Node* list = m_list.load();
        if (!list) return;
        bool gone = false;
        for (const Entry& e : list->entries) {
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
        const Reading reading(*this);
        const Node* list = m_list.load();
        if (!list) return 0;
        std::size_t n = 0;
        for (const Entry& e : list->entries) n += e.watch.Alive();
        return n;
    }
    void Clear() {
        const Reading reading(*this);
        if (Node* old = m_list.exchange(nullptr)) Retire(old);
    }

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

    // One installed list; once replaced, a link in the chain of lists waiting to be freed.
    struct Node {
        List entries;
        Node* nextRetired = nullptr;
    };

    // Counts a reader in for its lifetime; the last one out frees what was retired meanwhile.
    // The count and the list are sequentially consistent with each other, which the argument in
    // the header comment needs.
    class Reading {
    public:
        explicit Reading(const MulticastEvent& event) : m_event(event) { m_event.m_readers.fetch_add(1); }
        ~Reading() {
            if (m_event.m_readers.fetch_sub(1) == 1) m_event.Reclaim();
        }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        const MulticastEvent& m_event;
    };

    template <class Fn>
    void Modify(Fn&& change) const {
        // A reader too: the current list is copied, so it must not be freed meanwhile.
        const Reading reading(*this);
        Node* current = m_list.load();
        for (;;) {
            auto next = std::make_unique<Node>();
            if (current) next->entries = current->entries;
            change(next->entries);
            Node* replacement = next->entries.empty() ? nullptr : next.get();
            if (m_list.compare_exchange_weak(current, replacement)) {
                if (replacement) next.release();
                if (current) Retire(current);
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

    void Retire(Node* node) const { PushRetired(node, node); }

    // Pushes the chain first..last (linked by nextRetired) onto the retired stack.
    void PushRetired(Node* first, Node* last) const {
        Node* head = m_retired.load();
        do {
            last->nextRetired = head;
        } while (!m_retired.compare_exchange_weak(head, first));
    }

    // Called with no reader counted: frees the retired lists if still none is, else puts them back
    // for the next reader that leaves last.
    void Reclaim() const {
        if (!m_retired.load()) return;
        Node* chain = m_retired.exchange(nullptr);
        if (!chain) return;
        if (m_readers.load() == 0) {
            FreeChain(chain);
            return;
        }
        Node* last = chain;
        while (last->nextRetired) last = last->nextRetired;
        PushRetired(chain, last);
    }

    static void FreeChain(Node* node) {
        while (node) {
            Node* next = node->nextRetired;
            delete node;
            node = next;
        }
    }

    // Mutable: a raise drops the pairs of receivers that are gone, and readers count themselves.
    mutable std::atomic<Node*> m_list{nullptr};
    mutable std::atomic<Node*> m_retired{nullptr};
    mutable std::atomic<int> m_readers{0};
    static_assert(std::atomic<Node*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
};

}  // namespace gp

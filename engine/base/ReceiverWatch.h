#pragma once
// How an event list tells whether a receiver still lives. A type whose objects can be destroyed
// behind their subscriptions' backs (scene objects, destroyed with their scene) declares an
// overload of WatchReceiver for its base, found by argument-dependent lookup where an event
// subscribes one; every other receiver gets the fallback and is taken to outlive its
// subscriptions.
#include <cstdint>

namespace gp {

struct ReceiverWatch {
    std::uint64_t key = 0;                         // what names the receiver's life (an object id)
    bool (*isAlive)(std::uint64_t key) = nullptr;  // null: not watched

    bool Alive() const { return !isAlive || isAlive(key); }
    bool operator==(const ReceiverWatch&) const = default;
};

inline ReceiverWatch WatchReceiver(const void*) { return {}; }

}  // namespace gp

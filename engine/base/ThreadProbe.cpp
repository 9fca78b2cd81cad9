/*
 * Starts threads that all block on one gate, so that those counted exist at the same time, then
 * opens the gate and joins them. The first refusal ends the count. The gate lives on the stack of
 * Count, so every thread must be joined before it returns.
 */
#include "engine/base/ThreadProbe.h"

#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"

namespace gp {
namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

void* WaitAtGate(void* gate) {
    Gate& g = *static_cast<Gate*>(gate);
    std::unique_lock lock(g.mutex);
    // The condition also covers a thread that gets here after the notification: it sees the open
    // gate and never sleeps.
    g.opened.wait(lock, [&] { return g.open; });
    return nullptr;
}

}  // namespace

std::size_t ThreadProbe::Count(std::size_t wanted, std::size_t stackBytes, std::string* refusal,
                               std::optional<std::size_t> limit) {
    Gate gate;
    std::vector<pthread_t> threads;
    // Reserved first, so that push_back cannot throw while started threads wait at the gate.
    threads.reserve(wanted);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackBytes > 0) pthread_attr_setstacksize(&attr, stackBytes);
    while (threads.size() < wanted) {
        pthread_t thread;
        const int rc =
            limit && threads.size() >= *limit ? EAGAIN : pthread_create(&thread, &attr, WaitAtGate, &gate);
        if (rc != 0) {
            if (refusal) *refusal = Str("pthread_create: ", std::strerror(rc));
            break;
        }
        threads.push_back(thread);
    }
    pthread_attr_destroy(&attr);
    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_all();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
    return threads.size();
}

}  // namespace gp

/*
 * Counts failed allocations through the new-handler and tracks how many ticks in a row had one.
 */
#include "engine/base/MemoryShortage.h"

#include <atomic>
#include <new>

namespace gp {
namespace {

std::atomic<std::uint64_t> s_failures{0};
int s_streak = 0;

void CountAndThrow() {
    s_failures.fetch_add(1, std::memory_order_relaxed);
    // The handler must not return normally: operator new would try again and call it in a loop.
    throw std::bad_alloc();
}

}  // namespace

void MemoryShortage::Install() {
    s_streak = 0;
    std::set_new_handler(CountAndThrow);
}

std::uint64_t MemoryShortage::Failures() { return s_failures.load(std::memory_order_relaxed); }

bool MemoryShortage::Persistent(bool failedThisTick, int ticks) {
    s_streak = failedThisTick ? s_streak + 1 : 0;
    return s_streak >= ticks;
}

}  // namespace gp

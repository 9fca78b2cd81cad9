#pragma once
// oneTBB's scheduler library is not built with the thread sanitizer, so TSan cannot see that a
// task of a parallel loop starts after the code that made it, nor that the loop ends after its
// tasks, and reports our own data as raced. TsanBody wraps a loop body to state those edges: TBB
// copies the body into every task it makes, so the copy releases and each call acquires; the
// caller releases before the loop and acquires after it. Outside sanitizer builds all of it
// compiles away to the bare body.
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define GP_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GP_TSAN 1
#endif
#endif

#if GP_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace gp {

class TsanSync {
public:
#if GP_TSAN
    static void Release() { __tsan_release(&s_token); }
    static void Acquire() { __tsan_acquire(&s_token); }

private:
    static inline char s_token = 0;
#else
    static void Release() {}
    static void Acquire() {}
#endif
};

template <class Fn>
class TsanBody {
public:
    explicit TsanBody(Fn& fn) : m_fn(&fn) { TsanSync::Release(); }
    TsanBody(const TsanBody& other) : m_fn((TsanSync::Acquire(), other.m_fn)) { TsanSync::Release(); }
    TsanBody& operator=(const TsanBody&) = delete;

    template <class Range>
    void operator()(const Range& range) const {
        TsanSync::Acquire();
        (*m_fn)(range);
        TsanSync::Release();
    }

private:
    Fn* m_fn;
};

}  // namespace gp

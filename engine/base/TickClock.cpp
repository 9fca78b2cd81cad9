#include "engine/base/TickClock.h"

#include <cmath>

#include "engine/base/Time.h"

namespace gp {

int TickClock::Advance(double frameSeconds) {
    const double tick = Time::TICK_SECONDS;
    if (!(frameSeconds > 0)) frameSeconds = 0;
    const double whole = std::round(frameSeconds / tick);
    if (whole >= 1 && std::abs(frameSeconds - whole * tick) <= SNAP_SECONDS) frameSeconds = whole * tick;
    m_pending += frameSeconds;
    // The same slack as the time's own fixed steps, so that rounding never loses a tick.
    double due = std::floor((m_pending + 1e-9) / tick);
    m_pending -= due * tick;
    if (m_pending < 0) m_pending = 0;
    if (due > MAX_TICKS_PER_FRAME) {
        m_dropped += static_cast<long long>(due) - MAX_TICKS_PER_FRAME;
        due = MAX_TICKS_PER_FRAME;
    }
    return static_cast<int>(due);
}

double TickClock::UntilNextTick() const {
    const double left = Time::TICK_SECONDS - m_pending;
    return left > 0 ? left : 0;
}

}  // namespace gp

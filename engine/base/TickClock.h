#pragma once
// Turns the display's frame times into the game's ticks. The game advances in ticks of
// Time::TICK_SECONDS (1/60 s) whatever the display does: a fast display gets a tick only when
// one is due, a slow one gets several in one frame, up to MAX_TICKS_PER_FRAME; time beyond that
// is dropped, so a machine that cannot keep up plays slower instead of falling ever further
// behind.
//
// A frame time within SNAP_SECONDS of a whole number of ticks counts as exactly that many: a
// 60 Hz display whose frames jitter around 1/60 s, and a fixed frame time written with a few
// digits (0.0166667), give one tick a frame, never an odd zero followed by two.
namespace gp {

class TickClock {
public:
    static constexpr int MAX_TICKS_PER_FRAME = 4;
    static constexpr double SNAP_SECONDS = 0.0002;

    // Adds a frame's time (seconds, not negative) and returns how many ticks are due now.
    int Advance(double frameSeconds);
    // Seconds until the next tick is due (0 when one is due already).
    double UntilNextTick() const;
    // Forgets the time not yet taken as ticks (after the game clock stood still).
    void Reset() { m_pending = 0; }
    // Ticks that were due but dropped at the bound.
    long long DroppedTicks() const { return m_dropped; }

private:
    double m_pending = 0;  // seconds not yet taken as ticks, below one tick after Advance
    long long m_dropped = 0;
};

}  // namespace gp

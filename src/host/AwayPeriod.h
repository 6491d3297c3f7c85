// The away period that the presence report carries: opened and closed by the system's lock and
// sleep notifications, and found from a jump of the wall clock when a sleep went unannounced.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace stintbar::host {

// The two clocks that tell a sleep apart: the wall clock goes on while the machine sleeps, the
// monotonic one stands still. Injectable, so that tests can make a machine sleep.
struct PresenceClock {
    std::function<std::int64_t()> wallMs;       // epoch milliseconds; may be set or jump
    std::function<std::int64_t()> monotonicMs;  // never set back; stands still during a sleep

    static PresenceClock system();
};

class AwayPeriod {
public:
    enum class Cause : unsigned {
        Locked = 1,  // the session is locked or its screen saver is up
        Asleep = 2,  // the machine goes to sleep
    };

    // A jump of the wall clock against the monotonic clock beyond this, between two rounds,
    // is a sleep of that length.
    static constexpr std::int64_t kSleepJumpMs = 30'000;

    explicit AwayPeriod(PresenceClock clock = PresenceClock::system());

    // From the platform's notifications, on any thread. A cause set twice counts once; the
    // period lasts while any cause holds.
    void begin(Cause cause);
    void end(Cause cause);
    bool away() const;

    // One round of the presence report, on the monitor's thread: the whole seconds of the away
    // period going on (at least 1), or once the length of one that ended since the last round,
    // else 0. A sleep found from the clocks lengthens the period around it, or is a period of its
    // own that has just ended.
    std::uint64_t round();

private:
    enum class Phase { None, Open, Ended };

    std::int64_t sleptSinceLastRound();

    mutable std::mutex m_mutex;
    PresenceClock m_clock;
    unsigned m_causes = 0;
    Phase m_phase = Phase::None;
    std::int64_t m_lengthMs = 0;    // closed parts of the period, sleeps included
    std::int64_t m_openedAtMs = 0;  // monotonic
    bool m_haveRound = false;
    std::int64_t m_lastWallMs = 0;
    std::int64_t m_lastMonotonicMs = 0;
};

}  // namespace stintbar::host

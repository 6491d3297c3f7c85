// The away period that the presence report carries: opened and closed by the system's lock and
// sleep notifications, and found from the clocks when a sleep went unannounced.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace stintbar::host {

// The two clocks that tell a sleep apart: the time since boot goes on while the machine sleeps,
// the monotonic one stands still. Neither can be set, so a step of the wall clock (by hand, or by
// time synchronisation) is never taken for a sleep. Injectable, so that tests can make a machine
// sleep.
struct PresenceClock {
    std::function<std::int64_t()> sinceBootMs;  // counts the time asleep
    std::function<std::int64_t()> monotonicMs;  // stands still during a sleep

    static PresenceClock system();
};

class AwayPeriod {
public:
    enum class Cause : unsigned {
        Locked = 1,  // the session is locked or its screen saver is up
        Asleep = 2,  // the machine goes to sleep
    };

    // The time since boot running ahead of the monotonic clock by more than this, between two
    // rounds, is a sleep of that length.
    static constexpr std::int64_t kSleepJumpMs = 30'000;

    explicit AwayPeriod(PresenceClock clock = PresenceClock::system());

    // From the platform's notifications, on any thread. A cause set twice counts once; the
    // period lasts while any cause holds.
    void begin(Cause cause);
    void end(Cause cause);
    bool away() const;

    // One round of the presence report (on the event-loop thread): the whole seconds of the away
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
    std::int64_t m_lastBootMs = 0;
    std::int64_t m_lastMonotonicMs = 0;
};

}  // namespace stintbar::host

// Away periods from notifications and from clock jumps, read once per round.
#include "host/AwayPeriod.h"

#include <algorithm>
#include <chrono>

namespace stintbar::host {

namespace {
template <class C>
std::int64_t millisecondsOf(C clock) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count();
}
}  // namespace

PresenceClock PresenceClock::system() {
    // steady_clock is CLOCK_MONOTONIC on Linux and the uptime clock on macOS: neither counts
    // the time asleep, which is what makes a sleep show as a jump of the wall clock.
    return {[] { return millisecondsOf(std::chrono::system_clock::now()); },
            [] { return millisecondsOf(std::chrono::steady_clock::now()); }};
}

AwayPeriod::AwayPeriod(PresenceClock clock) : m_clock(std::move(clock)) {}

void AwayPeriod::begin(Cause cause) {
    std::lock_guard lock(m_mutex);
    const bool wasAway = m_causes != 0;
    m_causes |= static_cast<unsigned>(cause);
    if (wasAway) return;
    // A period that ended since the last round and was not reported yet goes on: the user did
    // not come back in between, as far as anyone could see.
    if (m_phase == Phase::None) m_lengthMs = 0;
    m_phase = Phase::Open;
    m_openedAtMs = m_clock.monotonicMs();
}

void AwayPeriod::end(Cause cause) {
    std::lock_guard lock(m_mutex);
    if (m_causes == 0) return;
    m_causes &= ~static_cast<unsigned>(cause);
    if (m_causes != 0 || m_phase != Phase::Open) return;
    m_lengthMs += std::max<std::int64_t>(0, m_clock.monotonicMs() - m_openedAtMs);
    m_phase = Phase::Ended;
}

bool AwayPeriod::away() const {
    std::lock_guard lock(m_mutex);
    return m_causes != 0;
}

std::int64_t AwayPeriod::sleptSinceLastRound() {
    const std::int64_t wall = m_clock.wallMs();
    const std::int64_t monotonic = m_clock.monotonicMs();
    std::int64_t slept = 0;
    if (m_haveRound) {
        // A wall clock set back, or moved by a few seconds, is no sleep.
        const std::int64_t jump = (wall - m_lastWallMs) - (monotonic - m_lastMonotonicMs);
        if (jump > kSleepJumpMs) slept = jump;
    }
    m_haveRound = true;
    m_lastWallMs = wall;
    m_lastMonotonicMs = monotonic;
    return slept;
}

std::uint64_t AwayPeriod::round() {
    std::lock_guard lock(m_mutex);
    const std::int64_t slept = sleptSinceLastRound();
    if (slept > 0) {
        // The monotonic clock missed the sleep: it belongs to the period around it. Without
        // one, the sleep went unannounced and is a period of its own that is already over.
        if (m_phase == Phase::None) m_lengthMs = 0;
        m_lengthMs += slept;
        if (m_phase == Phase::None) m_phase = Phase::Ended;
    }
    switch (m_phase) {
        case Phase::None:
            return 0;
        case Phase::Open: {
            const std::int64_t ms =
                m_lengthMs + std::max<std::int64_t>(0, m_clock.monotonicMs() - m_openedAtMs);
            // 0 would mean that the user is present: a period just begun reports 1 s.
            return static_cast<std::uint64_t>(std::max<std::int64_t>(1, ms / 1000));
        }
        case Phase::Ended: {
            const std::int64_t ms = m_lengthMs;
            m_phase = Phase::None;
            m_lengthMs = 0;
            return static_cast<std::uint64_t>(std::max<std::int64_t>(1, (ms + 500) / 1000));
        }
    }
    return 0;
}

}  // namespace stintbar::host

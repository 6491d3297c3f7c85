// Away periods from notifications and from the time asleep that the clocks show, read once per
// round.
#include "host/AwayPeriod.h"

#include <algorithm>

#include <time.h>

namespace stintbar::host {

namespace {
std::int64_t millisecondsOf(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}
}  // namespace

PresenceClock PresenceClock::system() {
#if defined(__APPLE__)
    // CLOCK_MONOTONIC counts the time asleep there; the uptime clock does not.
    return {[] { return millisecondsOf(CLOCK_MONOTONIC); },
            [] { return millisecondsOf(CLOCK_UPTIME_RAW); }};
#else
    // CLOCK_BOOTTIME counts a suspend, CLOCK_MONOTONIC does not (nor does the tick, which reads
    // it too): their difference is exactly the time the machine slept.
    return {[] { return millisecondsOf(CLOCK_BOOTTIME); },
            [] { return millisecondsOf(CLOCK_MONOTONIC); }};
#endif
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
    const std::int64_t boot = m_clock.sinceBootMs();
    const std::int64_t monotonic = m_clock.monotonicMs();
    std::int64_t slept = 0;
    if (m_haveRound) {
        // A few seconds are the two clocks read a moment apart, or a short nap: no away period.
        const std::int64_t ahead = (boot - m_lastBootMs) - (monotonic - m_lastMonotonicMs);
        if (ahead > kSleepJumpMs) slept = ahead;
    }
    m_haveRound = true;
    m_lastBootMs = boot;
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

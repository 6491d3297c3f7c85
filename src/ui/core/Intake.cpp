// Idle runs folded into idle days, away periods booked into away days.
#include "ui/core/Intake.h"

#include <cmath>

#include "ui/core/Bounds.h"

namespace stintbar::core {

namespace {

// A run that crosses midnight is booked wholly on the day on which it ends.
TrackerState foldIdleRun(const TrackerState& state, IntakeCounters& counters,
                         const DateKey& today) {
    TrackerState next = state;
    next.idleDays[today] = addSeconds(next.idleDays[today], static_cast<double>(counters.idleRun));
    next.idleLive = 0;
    counters.idleRun = 0;
    return next;
}

}  // namespace

std::optional<TrackerState> applyIdleReport(const TrackerState& state, IntakeCounters& counters,
                                            double seconds, double thresholdSeconds,
                                            const DateKey& today) {
    if (!std::isfinite(seconds)) return std::nullopt;
    seconds = std::min(seconds, kMaxSeconds);  // the run must fit the counter
    if (state.paused) {
        if (counters.idleRun > 0) return foldIdleRun(state, counters, today);
        return std::nullopt;
    }
    // The host keeps counting input idleness while the screen is locked. That time is booked as
    // away time; taking it as idle as well would later subtract time that never accrued.
    if (state.away) return std::nullopt;
    if (seconds >= thresholdSeconds) {
        // The run includes the threshold period itself: the host counts from the last input.
        counters.idleRun = static_cast<long long>(std::floor(seconds + 0.5));
        if (state.idleLive == static_cast<double>(counters.idleRun)) return std::nullopt;
        TrackerState next = state;
        next.idleLive = static_cast<double>(counters.idleRun);
        return next;
    }
    if (counters.idleRun > 0) return foldIdleRun(state, counters, today);
    return std::nullopt;
}

std::optional<TrackerState> applyAwayReport(const TrackerState& state, IntakeCounters& counters,
                                            double seconds, const DateKey& today) {
    if (!std::isfinite(seconds)) return std::nullopt;
    seconds = std::min(seconds, kMaxSeconds);
    if (state.paused) {
        // Away time during a pause is not recorded.
        counters.awayRun = 0;
        if (!state.away) return std::nullopt;
        TrackerState next = state;
        next.away = false;
        return next;
    }
    if (seconds > 0) {
        counters.awayRun = seconds;
        if (state.away) return std::nullopt;
        // The idle run that led into the away period is dropped, not folded into idle days.
        counters.idleRun = 0;
        TrackerState next = state;
        next.away = true;
        next.idleLive = 0;
        return next;
    }
    if (!state.away) return std::nullopt;
    TrackerState next = state;
    next.awayDays[today] = addSeconds(next.awayDays[today], counters.awayRun);
    next.away = false;
    counters.awayRun = 0;
    return next;
}

}  // namespace stintbar::core

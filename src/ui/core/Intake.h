// The owner's intake of the host's idle and away reports.
#pragma once

#include <optional>

#include "ui/core/TrackerState.h"

namespace stintbar::core {

// The owner's own counters of the intake; neither stored nor broadcast.
struct IntakeCounters {
    long long idleRun = 0;  // whole seconds of the idle period going on now
    double awayRun = 0;     // latest positive away length reported
};

// One "idle-secs" report: `seconds` since the last keyboard or mouse input. Returns the next
// state when the state changes (made current without saving), nullopt when it stays.
std::optional<TrackerState> applyIdleReport(const TrackerState& state, IntakeCounters& counters,
                                            double seconds, double thresholdSeconds,
                                            const DateKey& today);

// One "away-secs" report: `seconds` of the current away period, 0 when the user is back.
std::optional<TrackerState> applyAwayReport(const TrackerState& state, IntakeCounters& counters,
                                            double seconds, const DateKey& today);

}  // namespace stintbar::core

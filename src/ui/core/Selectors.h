// Read-only questions about a state, and the row colour palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/TrackerState.h"

namespace stintbar::core {

std::vector<TrackedRequest> activeRequests(const TrackerState& state);
bool hasActiveRequest(const TrackerState& state);
// Held time of active and paused rows; a stored "historical" row is left out.
double unloggedTotal(const TrackerState& state);
// Nothing is being logged (paused, or no active row) and no snooze runs at `nowMs`.
bool isAlertDue(const TrackerState& state, std::int64_t nowMs);
double pendingIdleTotal(const TrackerState& state);
double pendingAwayTotal(const TrackerState& state);

// The colour of the row at index i of the state's request list (not of a filtered list).
std::string rowColor(long long index);

}  // namespace stintbar::core

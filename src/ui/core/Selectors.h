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
// The request with this id, or null.
const TrackedRequest* findRequest(const TrackerState& state, const std::string& id);
// Held time of every request with this number in any letter case, whatever its status: what
// removing the number ("removeByTno") would throw away.
double heldOfNumber(const TrackerState& state, const std::string& tno);
// Nothing is being logged (paused, or no active row) and no snooze runs at `nowMs`.
bool isAlertDue(const TrackerState& state, std::int64_t nowMs);
double pendingIdleTotal(const TrackerState& state);
double pendingAwayTotal(const TrackerState& state);

// The colour of the row at index i of the state's request list (not of a filtered list).
std::string rowColor(long long index);

}  // namespace stintbar::core

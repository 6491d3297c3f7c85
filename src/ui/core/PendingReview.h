// Idle and away time not reviewed yet, as far as it falls on the days that a send covers: what
// the send and finish dialogs show before they send.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ui/core/TrackerState.h"

namespace stintbar::core {

struct PendingOnDays {
    double idle = 0;  // idle seconds on the days; the running idle period counts for today
    double away = 0;  // away seconds on the days
    // The rest, outside the days, as the review would edit it (running idle folded into today).
    DayMap idleElsewhere;
    DayMap awayElsewhere;
};

// The days over which these requests' time will be split (their `days`).
std::set<DateKey> daysOfRequests(const TrackerState& state, const std::vector<std::string>& ids);

PendingOnDays pendingOnDays(const TrackerState& state, const std::set<DateKey>& days,
                            const DateKey& today);

}  // namespace stintbar::core

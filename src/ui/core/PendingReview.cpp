// Splitting the pending idle and away time by the days being sent.
#include "ui/core/PendingReview.h"

#include "ui/core/Selectors.h"

namespace stintbar::core {

// Divides the unreviewed idle and away seconds between the days that a send covers and the other
// days. An id that findRequest does not find adds no day. What lies on the covered days is summed,
// and the rest stays separate by day.
std::set<DateKey> daysOfRequests(const TrackerState& state, const std::vector<std::string>& ids) {
    std::set<DateKey> days;
    for (const std::string& id : ids) {
        if (const TrackedRequest* r = findRequest(state, id))
            for (const DayWeight& d : r->days) days.insert(d.date);
    }
    return days;
}

PendingOnDays pendingOnDays(const TrackerState& state, const std::set<DateKey>& days,
                            const DateKey& today) {
    PendingOnDays out;
    DayMap idle = state.idleDays;
    // Added to a copy, so the state keeps the two apart: 600 s stored for today and 300 s running
    // count as 900 s.
    if (state.idleLive > 0) idle[today] += state.idleLive;
    for (const auto& [day, seconds] : idle) {
        if (!(seconds > 0)) continue;
        if (days.contains(day))
            out.idle += seconds;
        else
            out.idleElsewhere[day] = seconds;
    }
    for (const auto& [day, seconds] : state.awayDays) {
        if (!(seconds > 0)) continue;
        if (days.contains(day))
            out.away += seconds;
        else
            out.awayElsewhere[day] = seconds;
    }
    return out;
}

}  // namespace stintbar::core

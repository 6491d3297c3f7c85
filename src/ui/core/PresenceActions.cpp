// The actions that settle time the user was idle or away.
#include "ui/core/PresenceActions.h"

#include "ui/core/Allocation.h"

namespace stintbar::core::actions {

// Settles idle and away time in one of three ways: apply changes the requests by an amount and
// clears the days, dismiss only clears the days, and commit replaces them with the edited ones.
// The idle actions reset idleRun together with idleLive, because the next report below the
// threshold would otherwise fold the settled run into the idle days again.
Result applyIdle(const TrackerState& s, const Args& a, ActionContext& c) {
    const double amount = a.amount("amount");
    countersOf(c).idleRun = 0;
    TrackerState next = s;
    next.requests = subtractIdle(s.requests.items(), amount);
    next.idleDays.clear();
    next.idleLive = 0;
    return changed(std::move(next));
}

Result dismissIdle(const TrackerState& s, const Args&, ActionContext& c) {
    countersOf(c).idleRun = 0;
    TrackerState next = s;
    next.idleDays.clear();
    next.idleLive = 0;
    return ActionOutcome{std::move(next), false, true};
}

Result commitIdleDays(const TrackerState& s, const Args& a, ActionContext& c) {
    DayMap days = a.days("days");
    countersOf(c).idleRun = 0;
    TrackerState next = s;
    next.idleDays = std::move(days);
    next.idleLive = 0;
    return changed(std::move(next));
}

Result applyAway(const TrackerState& s, const Args& a, ActionContext& c) {
    const double amount = a.amount("amount");
    countersOf(c).awayRun = 0;
    TrackerState next = s;
    next.requests = addAwayTime(s.requests.items(), amount);
    next.awayDays.clear();
    return changed(std::move(next));
}

Result dismissAway(const TrackerState& s, const Args&, ActionContext& c) {
    countersOf(c).awayRun = 0;
    TrackerState next = s;
    next.awayDays.clear();
    return ActionOutcome{std::move(next), false, true};
}

Result commitAwayDays(const TrackerState& s, const Args& a, ActionContext&) {
    TrackerState next = s;
    // The counter awayRun is left alone here, so an away period still going on is booked in full
    // when it ends.
    next.awayDays = a.days("days");
    return changed(std::move(next));
}

}  // namespace stintbar::core::actions

// The actions of running time: the tick, pausing, snoozing, the rows' amounts and their days.
#include "ui/core/TrackingActions.h"

#include <algorithm>
#include <map>

#include "ui/core/Allocation.h"
#include "ui/core/Bounds.h"

namespace stintbar::core::actions {

// Time is collected only while neither the pause nor the away flag is set and some row is active.
// Otherwise the state is not copied, and without a snooze the result is empty. The snooze end is
// not compared with the clock here.
Result tick(const TrackerState& s, const Args&, ActionContext& c) {
    const bool anyActive = std::any_of(s.requests.begin(), s.requests.end(), [](const auto& r) {
        return r.status == RequestStatus::Active;
    });
    if (!s.paused && !s.away && anyActive) {
        TrackerState next = s;
        // The clamp turns a negative elapsed time into 0, so accrue is never handed an amount that
        // would take time away.
        next.requests = accrue(s.requests.items(), clampSeconds(c.elapsedSeconds), c.today);
        return ActionOutcome{std::move(next), false, true};
    }
    // Set again unchanged so that every window's snooze countdown moves.
    if (s.snoozeUntil) return ActionOutcome{s, false, true};
    return std::nullopt;
}

// The new flag and the snooze are both decided from the old state; testing next.paused after the
// flip would end the snooze when pausing instead of when resuming.
Result togglePause(const TrackerState& s, const Args&, ActionContext&) {
    TrackerState next = s;
    next.paused = !s.paused;
    if (s.paused) next.snoozeUntil.reset();  // resuming ends the snooze; pausing keeps it
    return changed(std::move(next));
}

Result snooze(const TrackerState& s, const Args& a, ActionContext& c) {
    const double minutes = a.minutes("minutes");
    TrackerState next = s;
    // The end counts from now and replaces an earlier one instead of extending it: 15 minutes give
    // nowMs + 900000. The pause flag is not touched.
    next.snoozeUntil = clampInstantMs(static_cast<double>(c.nowMs) + minutes * 60000.0);
    return changed(std::move(next));
}

Result pauseRow(const TrackerState& s, const Args& a, ActionContext&) {
    return changeRequest(s, a.text("id"),
                         [](TrackedRequest& r) { r.status = RequestStatus::Paused; });
}

Result resumeRow(const TrackerState& s, const Args& a, ActionContext&) {
    return changeRequest(s, a.text("id"),
                         [](TrackedRequest& r) { r.status = RequestStatus::Active; });
}

Result setAbsolute(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const double seconds = a.seconds("seconds");
    // The whole row is replaced by the one setHeldAbsolute returns, so any other field that
    // function changes is taken over too.
    return changeRequest(s, id, [&](TrackedRequest& r) { r = setHeldAbsolute(r, seconds); });
}

Result redistribute(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const double share = a.number("share");
    // Historical rows stay out of the sharing, so their held time neither counts in it nor
    // changes.
    std::vector<TrackedRequest> running;
    for (const auto& r : s.requests) {
        if (r.status != RequestStatus::Historical) running.push_back(r);
    }
    // Results are matched by id because positions differ: with rows A active, B historical and C
    // paused, C is second in running but third in the full list.
    std::map<std::string, double> heldById;
    for (const auto& r : redistributeShare(running, id, share)) heldById[r.id] = r.held;
    std::vector<TrackedRequest> requests = s.requests.copy();
    for (auto& r : requests) {
        if (r.status == RequestStatus::Historical) continue;
        if (auto it = heldById.find(r.id); it != heldById.end()) r.held = it->second;
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

Result redistributePair(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string idA = a.text("idA");
    const std::string idB = a.text("idB");
    const double heldA = a.seconds("heldA");
    const double heldB = a.seconds("heldB");
    // With equal ids both amounts would be written to the same row and the second would silently
    // win.
    if (idA == idB) throw BadArguments("idA and idB name the same request");
    const std::size_t ia = indexOfId(s, idA);
    const std::size_t ib = indexOfId(s, idB);
    // The panel computed the two amounts together; one of them alone would change the total.
    if (ia == std::string::npos || ib == std::string::npos) return changed(s);
    // The positions found in the old state hold for the copy, which has the same order; a step
    // that adds or removes rows must not come between.
    std::vector<TrackedRequest> requests = s.requests.copy();
    requests[ia].held = std::max(0.0, heldA);
    requests[ib].held = std::max(0.0, heldB);
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

Result toggleDay(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const DateKey date = a.date("date");
    // The toggle works on a separate list that replaces the row's days only if something is left,
    // which keeps the rule that a request has at least one day.
    return changeRequest(s, id, [&](TrackedRequest& r) {
        auto days = toggleDayEntry(r.days, date);
        if (!days.empty()) r.days = std::move(days);  // the last day cannot be removed
    });
}

Result adjustDayWeight(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const DateKey date = a.date("date");
    // The change is relative to the current weight, so repeating the action moves the weight
    // again.
    const double delta = a.weightDelta("delta");
    return changeRequest(s, id,
                         [&](TrackedRequest& r) { r.days = adjustWeight(r.days, date, delta); });
}

Result equalizeDays(const TrackerState& s, const Args& a, ActionContext&) {
    return changeRequest(s, a.text("id"),
                         [](TrackedRequest& r) { r.days = equalizeWeights(r.days); });
}

// The chosen row becomes active even if it was paused, and other rows keep their held time. The
// global pause stays as it is, so under it the row collects nothing until that is lifted.
Result soloRow(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    // A row removed in the meantime (a mirror's late click) must not pause all the others.
    if (indexOfId(s, id) == std::string::npos) return std::nullopt;
    std::vector<TrackedRequest> requests = s.requests.copy();
    for (auto& r : requests) {
        // Skipping historical rows comes before the id test, so naming one pauses the others
        // without reviving it.
        if (r.status == RequestStatus::Historical) continue;
        r.status = r.id == id ? RequestStatus::Active : RequestStatus::Paused;
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

}  // namespace stintbar::core::actions

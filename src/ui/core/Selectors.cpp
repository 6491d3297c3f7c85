// Selectors over the tracking state.
#include "ui/core/Selectors.h"

#include <algorithm>
#include <array>

#include "ui/core/Text.h"

namespace stintbar::core {

// Answers questions about a state by walking its lists afresh on each call; nothing is cached or
// changed. The alert check builds on the test for an active request, and the idle and away totals
// add up seconds kept per day.
std::vector<TrackedRequest> activeRequests(const TrackerState& state) {
    std::vector<TrackedRequest> out;
    for (const auto& r : state.requests) {
        if (r.status == RequestStatus::Active) out.push_back(r);
    }
    return out;
}

bool hasActiveRequest(const TrackerState& state) {
    return std::any_of(state.requests.begin(), state.requests.end(),
                       [](const TrackedRequest& r) { return r.status == RequestStatus::Active; });
}

double unloggedTotal(const TrackerState& state) {
    double total = 0;
    for (const auto& r : state.requests) {
        if (r.status != RequestStatus::Historical) total += r.held;
    }
    return total;
}

// Points into the state's own list, so it must not outlive that list; with a repeated id the first
// one is returned.
const TrackedRequest* findRequest(const TrackerState& state, const std::string& id) {
    for (const auto& r : state.requests) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

double heldOfNumber(const TrackerState& state, const std::string& tno) {
    const std::string upper = upperCased(tno);
    double total = 0;
    for (const auto& r : state.requests) {
        if (upperCased(r.tno) == upper) total += r.held;
    }
    return total;
}

bool isAlertDue(const TrackerState& state, std::int64_t nowMs) {
    if (!state.paused && hasActiveRequest(state)) return false;
    // The snooze ends at its very instant: `nowMs` equal to `snoozeUntil` is already due.
    return !state.snoozeUntil || static_cast<double>(nowMs) >= *state.snoozeUntil;
}

// Idle time sits in two places, the live figure and the days; leaving out either would understate
// it.
double pendingIdleTotal(const TrackerState& state) {
    double total = state.idleLive;
    for (const auto& [day, seconds] : state.idleDays) total += seconds;
    return total;
}

double pendingAwayTotal(const TrackerState& state) {
    double total = 0;
    for (const auto& [day, seconds] : state.awayDays) total += seconds;
    return total;
}

std::string rowColor(long long index) {
    static constexpr std::array<const char*, 6> kPalette = {"#3ddc84", "#4d7cff", "#ff7a3c",
                                                            "#c46bff", "#ffd23c", "#34d3c0"};
    // The second remainder keeps a negative index inside the array: -1 gives -1, then 5, while 7
    // gives 1. The 6 must match the palette's length and kRowPaletteSize.
    return kPalette[static_cast<std::size_t>(((index % 6) + 6) % 6)];
}

}  // namespace stintbar::core

// The arithmetic that moves seconds between requests and calendar days. Pure: every operation
// returns new values and leaves its inputs alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/core/TrackerState.h"

namespace stintbar::core {

// Amounts at or below this count as nothing: it ends the loops and guards the divisions.
inline constexpr double kEpsilon = 1e-9;
// A day reported over the cap only above 28,800 s + this, so float residues do not warn.
inline constexpr double kCapTolerance = 1e-6;
// The most rounds that the split and the idle subtraction run.
inline constexpr int kRoundLimit = 1000;
// Floor of a day's weight after an adjustment.
inline constexpr double kLowestWeight = 0.1;

// What a commit hands to the worklog submission.
struct CommitResult {
    double logged = 0;     // seconds logged now
    double discarded = 0;  // seconds dropped from held without logging
    DayMap perDay;         // the logged seconds by day
    friend bool operator==(const CommitResult&, const CommitResult&) = default;
};

struct CommitOutcome {
    TrackedRequest request;
    CommitResult result;
};

// `amount` split equally over the active requests; with `today` every active request also
// collects on that day.
std::vector<TrackedRequest> accrue(const std::vector<TrackedRequest>& requests, double amount = 1,
                                   const std::optional<DateKey>& today = std::nullopt);

// The request `id` at `share` (clamped to 0–1) of the total held; the others share the rest in
// their present proportions (equally when they hold nothing). The caller passes only the rows
// that take part (not "historical").
std::vector<TrackedRequest> redistributeShare(const std::vector<TrackedRequest>& requests,
                                              const std::string& id, double share);

// `held` set to `seconds`, clamped to 0 … current held + one daily cap.
TrackedRequest setHeldAbsolute(const TrackedRequest& request, double seconds);

// `amount` over the days by weight, no day above the daily cap while any weighted day has room;
// what remains after that is spread equally over all days, over the cap if need be.
DayMap splitPerDay(double amount, const std::vector<DayWeight>& days);
double maxDayTotal(const DayMap& perDay);
bool exceedsDailyCap(const DayMap& perDay);

// Day lists stay sorted by date.
std::vector<DayWeight> addDay(const std::vector<DayWeight>& days, const DateKey& date);
std::vector<DayWeight> removeDay(const std::vector<DayWeight>& days, const DateKey& date);
std::vector<DayWeight> toggleDayEntry(const std::vector<DayWeight>& days, const DateKey& date);
std::vector<DayWeight> adjustWeight(const std::vector<DayWeight>& days, const DateKey& date,
                                    double delta);
std::vector<DayWeight> equalizeWeights(const std::vector<DayWeight>& days);

// Idle time taken off the active requests, evenly while each has some left; idle time beyond
// what they hold is ignored.
std::vector<TrackedRequest> subtractIdle(const std::vector<TrackedRequest>& requests,
                                         double amount);
// Away time added equally to the active requests (their days untouched).
std::vector<TrackedRequest> addAwayTime(const std::vector<TrackedRequest>& requests, double amount);

// Logs `amount` (clamped to 0 … held) split over the request's current days. `keepRest` keeps
// what is left held, otherwise it is discarded. With `newDay` the request then collects on
// that day only.
CommitOutcome commitRequest(const TrackedRequest& request, double amount, bool keepRest,
                            const std::optional<DateKey>& newDay = std::nullopt);

HistoryEntry toHistoryEntry(const TrackedRequest& request, const DateKey& completedDate);
// Merged by exact number: the entry for that number moves to the end with the logged time added.
std::vector<HistoryEntry> mergeIntoHistory(const std::vector<HistoryEntry>& history,
                                           const HistoryEntry& entry);

}  // namespace stintbar::core

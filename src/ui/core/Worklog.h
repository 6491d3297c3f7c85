// What the finish and send dialogs offer and send: the amount in use of a request and the
// worklog entries of a commit, computed from the state before anything is committed.
#pragma once

#include <string>
#include <vector>

#include "ui/core/Actions.h"
#include "ui/core/TrackerState.h"

namespace stintbar::core {

// The amount a dialog offers for a request: its chosen amount once the user touched it, else all
// that it holds; never more than it holds now (time may have been sent from another window).
double amountInUse(double held, bool touched, double amount);

// The worklog entries of a commit: for each selection whose request still exists, the amount
// (limited to 0 … held) split over the request's days, exactly as the commit will log it; only
// amounts above 0 become entries.
std::vector<WorklogEntry> worklogEntries(const TrackerState& state,
                                         const std::vector<CommitSelection>& selections,
                                         const std::string& note);

}  // namespace stintbar::core

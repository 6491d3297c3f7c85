// The actions that bring requests in, finish them into history, remove and rename them.
#pragma once

#include "ui/core/ActionSteps.h"

namespace stintbar::core {

// A request row re-activated from history: it carries the logged total, collects from today.
TrackedRequest requestFromHistory(const HistoryEntry& entry, std::string id, const DateKey& today);
// A new request row from an assignable item or a looked-up number.
TrackedRequest requestFromAssignable(std::string id, std::string tno, std::string project,
                                     std::string desc, std::string task, const DateKey& today);

// The state after "commitSingle" (nullopt: no request has the id) and after "commitBulk".
std::optional<TrackerState> committedSingle(const TrackerState& s, const std::string& id,
                                            double amount, CommitMode mode, const DateKey& today);
TrackerState committedBulk(const TrackerState& s, const std::vector<CommitSelection>& selections,
                           bool finish, const DateKey& today);

}  // namespace stintbar::core

namespace stintbar::core::actions {

Result commitSingle(const TrackerState& s, const Args& a, ActionContext& c);
Result commitBulk(const TrackerState& s, const Args& a, ActionContext& c);
Result activate(const TrackerState& s, const Args& a, ActionContext& c);
Result soloActivate(const TrackerState& s, const Args& a, ActionContext& c);
Result removeByTno(const TrackerState& s, const Args& a, ActionContext& c);
Result activateAssignable(const TrackerState& s, const Args& a, ActionContext& c);
Result soloActivateAssignable(const TrackerState& s, const Args& a, ActionContext& c);
Result applyNameUpdates(const TrackerState& s, const Args& a, ActionContext& c);

}  // namespace stintbar::core::actions

// What one action of the table is, and the small steps that several actions share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/ActionArgs.h"
#include "ui/core/ActionTypes.h"

namespace stintbar::core::actions {

using Result = std::optional<ActionOutcome>;
using Handler = Result (*)(const TrackerState&, const Args&, ActionContext&);

// The caller's intake counters, or a scratch set when it keeps none.
IntakeCounters& countersOf(ActionContext& c);
std::string newIdOf(ActionContext& c);
// The new state, saved and broadcast.
ActionOutcome changed(TrackerState state);

// Index of the request with this id, or npos.
std::size_t indexOfId(const TrackerState& s, const std::string& id);

// The actions that change one request by id: an unknown id leaves the list as it is, and the
// unchanged state is still stored and broadcast.
template <class Change>
ActionOutcome changeRequest(const TrackerState& s, const std::string& id, Change change) {
    const std::size_t i = indexOfId(s, id);
    if (i == std::string::npos) return changed(s);
    std::vector<TrackedRequest> requests = s.requests.copy();
    change(requests[i]);
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

bool sameNumberIgnoringCase(const std::string& a, const std::string& upperB);
void pauseActive(std::vector<TrackedRequest>& requests);

}  // namespace stintbar::core::actions

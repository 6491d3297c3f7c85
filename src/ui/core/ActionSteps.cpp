// The small steps that several actions share.
#include "ui/core/ActionSteps.h"

#include "ui/core/RequestId.h"
#include "ui/core/Text.h"

namespace stintbar::core::actions {

// Gives action handlers their fallbacks for what a context leaves out, and searches or wraps state
// for them; changeRequest in the header chains indexOfId and changed.
IntakeCounters& countersOf(ActionContext& c) {
    static thread_local IntakeCounters unused;
    if (c.counters) return *c.counters;
    // Zeroed on each such call, so one action's scratch counts do not reach the next.
    unused = {};
    return unused;
}

std::string newIdOf(ActionContext& c) {
    return c.newId ? c.newId() : newRequestId(c.nowMs, c.nowMs);
}

ActionOutcome changed(TrackerState state) {
    return {std::move(state), true, true};
}

std::size_t indexOfId(const TrackerState& s, const std::string& id) {
    const auto& items = s.requests.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) return i;
    }
    return std::string::npos;
}

// Only `a` is folded: `upperB` must come in upper case already, or nothing matches.
bool sameNumberIgnoringCase(const std::string& a, const std::string& upperB) {
    return upperCased(a) == upperB;
}

void pauseActive(std::vector<TrackedRequest>& requests) {
    for (auto& r : requests) {
        if (r.status == RequestStatus::Active) r.status = RequestStatus::Paused;
    }
}

}  // namespace stintbar::core::actions

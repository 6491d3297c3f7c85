// The amount in use and the worklog entries of the finish and send dialogs.
#include "ui/core/Worklog.h"

#include <algorithm>

#include "ui/core/Allocation.h"
#include "ui/core/Selectors.h"

namespace stintbar::core {

double amountInUse(double held, bool touched, double amount) {
    return std::min(held, touched ? amount : held);
}

std::vector<WorklogEntry> worklogEntries(const TrackerState& state,
                                         const std::vector<CommitSelection>& selections,
                                         const std::string& note) {
    std::vector<WorklogEntry> entries;
    for (const auto& selection : selections) {
        const TrackedRequest* request = findRequest(state, selection.id);
        if (!request) continue;
        // The same split the commit applies, so what the server gets is what is logged.
        const CommitOutcome preview = commitRequest(*request, selection.amount, false);
        if (preview.result.logged <= 0) continue;
        entries.push_back({request->tno, preview.result.perDay, preview.result.logged, note});
    }
    return entries;
}

}  // namespace stintbar::core

// The request rows of a state, as the panel and the main window show them.
#include "ui/core/RequestRows.h"

#include <algorithm>
#include <set>

#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/core/Shares.h"
#include "ui/core/SubmissionActions.h"

namespace stintbar::core {

// Turns a state's request list into rows ready to show, with totals and counts, and tells whether
// a view can repaint in place or must lay itself out again. The unlogged total is taken first
// because each row's share is measured against it. One comparison works on finished rows, the
// other on the states themselves, which spares building rows.
RequestRows requestRows(const TrackerState& state, const RowTexts& texts) {
    RequestRows out;
    out.total = unloggedTotal(state);
    out.totalText = formatClock(out.total);
    const auto& requests = state.requests;
    // A stored state may hold an id twice; looked for once, and only then kept track of.
    std::vector<std::string_view> ids;
    ids.reserve(requests.size());
    for (const TrackedRequest& r : requests)
        if (r.status != RequestStatus::Historical) ids.push_back(r.id);
    std::sort(ids.begin(), ids.end());
    const bool twice = std::adjacent_find(ids.begin(), ids.end()) != ids.end();
    std::set<std::string_view> seen;
    out.rows.reserve(ids.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const TrackedRequest& r = requests[i];
        if (r.status == RequestStatus::Historical) continue;
        // The first row of an id wins, but the total still includes the one left out: two rows of
        // one id holding 60 and 40 show a single row at 60 %.
        if (twice && !seen.insert(r.id).second) continue;
        RequestRow row;
        row.key = r.id;
        row.tno = r.tno;
        row.active = r.status == RequestStatus::Active;
        // `i` counts skipped rows too, so index 7 gets slot 1 whatever stands before it.
        row.color = {static_cast<int>(i % kRowPaletteSize), !row.active};
        if (texts) row.texts = texts(r);
        row.held = r.held;
        row.share = sharePercent(r.held, out.total);
        row.wholeShare = wholePercent(row.share);
        row.heldText = formatClock(r.held);
        row.dayCount = static_cast<int>(r.days.size());
        const Submission* on = submissionCovering(state, r.id);
        row.maybeSent = on && on->uncertain;
        // Counted after the skips, so both counts together equal the number of rows.
        ++(row.active ? out.active : out.paused);
        out.rows.push_back(std::move(row));
    }
    return out;
}

bool sameLayout(const RequestRows& a, const RequestRows& b) {
    if (a.rows.size() != b.rows.size()) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const RequestRow& x = a.rows[i];
        const RequestRow& y = b.rows[i];
        if (x.key != y.key || x.active != y.active || x.texts != y.texts ||
            x.maybeSent != y.maybeSent)
            return false;
    }
    return true;
}

bool sameLayout(const TrackerState& a, const TrackerState& b) {
    // Lists that still share their data compare by pointer, so an unchanged `outgoing` costs next
    // to nothing. Any difference in a record gives false, even one that leaves the marks alone.
    if (a.requests.size() != b.requests.size() || !(a.outgoing == b.outgoing)) return false;
    for (std::size_t i = 0; i < a.requests.size(); ++i) {
        const TrackedRequest& x = a.requests[i];
        const TrackedRequest& y = b.requests[i];
        if (x.id != y.id || x.status != y.status || x.tno != y.tno || x.project != y.project ||
            x.desc != y.desc || x.task != y.task)
            return false;
    }
    return true;
}

}  // namespace stintbar::core

// The actions that bring requests in, finish them into history, remove and rename them.
#include "ui/core/RequestActions.h"

#include <algorithm>
#include <unordered_map>

#include "ui/core/Allocation.h"
#include "ui/core/SubmissionActions.h"
#include "ui/core/Text.h"

namespace stintbar::core {

// Moves requests between the tracked list and the history: commits book time and may finish a
// request, activations bring a number back or take in an assigned one, and removal and renaming
// reach into both lists. The actions read their arguments, change copies of the lists and return a
// whole new state, so the state passed in stays as it was. An empty result means that there is
// nothing to change, while unusable arguments throw BadArguments. Both commit actions leave out
// requests whose time a submission already covers.
TrackedRequest requestFromHistory(const HistoryEntry& entry, std::string id, const DateKey& today) {
    TrackedRequest r;
    r.id = std::move(id);
    r.tno = entry.tno;
    r.project = entry.project;
    r.desc = entry.desc;
    r.held = 0;
    r.logged = entry.logged;
    r.days = {{today, 1.0}};
    r.status = RequestStatus::Active;
    return r;
}

TrackedRequest requestFromAssignable(std::string id, std::string tno, std::string project,
                                     std::string desc, std::string task, const DateKey& today) {
    TrackedRequest r;
    r.id = std::move(id);
    r.tno = std::move(tno);
    r.project = std::move(project);
    r.desc = std::move(desc);
    r.task = std::move(task);
    r.held = 0;
    r.logged = 0;
    r.days = {{today, 1.0}};
    r.status = RequestStatus::Active;
    return r;
}

namespace {

// The request leaves the list and its number's history entry receives its logged total.
void finishIntoHistory(const TrackedRequest& r, std::size_t index,
                       std::vector<TrackedRequest>& requests, std::vector<HistoryEntry>& history,
                       const DateKey& today) {
    // The merge must come before the erase: r may be an element of requests itself, as it is for
    // FinishNoTime, and erasing would destroy it or move another request into its place.
    history = mergeIntoHistory(history, toHistoryEntry(r, today));
    requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

std::optional<TrackerState> committedSingle(const TrackerState& s, const std::string& id,
                                            double amount, CommitMode mode, const DateKey& today) {
    std::size_t i = 0;
    while (i < s.requests.size() && s.requests[i].id != id) ++i;
    // An unknown id gives nullopt, which commitSingle passes on as no change.
    if (i == s.requests.size()) return std::nullopt;

    std::vector<TrackedRequest> requests = s.requests.copy();
    TrackerState next = s;
    // The amount plays no part in this mode, since commitRequest is not called and the request
    // goes into history as it stands.
    if (mode == CommitMode::FinishNoTime) {
        std::vector<HistoryEntry> history = s.history.copy();
        finishIntoHistory(requests[i], i, requests, history, today);
        next.history = std::move(history);
    } else {
        // The result is a request of its own; the row in the list changes only when it is replaced
        // or erased below.
        auto committed = commitRequest(requests[i], amount, mode == CommitMode::Continue, today);
        if (mode == CommitMode::Continue) {
            requests[i] = std::move(committed.request);
        } else {
            std::vector<HistoryEntry> history = s.history.copy();
            finishIntoHistory(committed.request, i, requests, history, today);
            next.history = std::move(history);
        }
    }
    next.requests = std::move(requests);
    return next;
}

TrackerState committedBulk(const TrackerState& s, const std::vector<CommitSelection>& selections,
                           bool finish, const DateKey& today) {
    std::vector<TrackedRequest> requests = s.requests.copy();
    std::vector<HistoryEntry> history = s.history.copy();
    for (const auto& sel : selections) {
        // Searched afresh for each selection, because finishing erases a row and moves the ones
        // behind it. If an id is selected twice, the second finds no row when finishing and is
        // skipped; without finishing it is committed on top of the first.
        auto it = std::find_if(requests.begin(), requests.end(),
                               [&](const TrackedRequest& r) { return r.id == sel.id; });
        if (it == requests.end()) continue;
        // Whatever the request held beyond the amount is discarded, also when not finishing.
        auto committed = commitRequest(*it, sel.amount, false, today);
        if (finish) {
            finishIntoHistory(committed.request, static_cast<std::size_t>(it - requests.begin()),
                              requests, history, today);
        } else {
            *it = std::move(committed.request);
        }
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    next.history = std::move(history);
    return next;
}

}  // namespace stintbar::core

namespace stintbar::core::actions {

using nlohmann::json;

Result commitSingle(const TrackerState& s, const Args& a, ActionContext& c) {
    const std::string id = a.text("id");
    const double amount = a.amount("amount");
    const std::string modeName = a.text("mode");
    const auto mode = commitModeFromName(modeName);
    // The mode is checked before the request is looked up, so a wrong mode throws even when the id
    // is unknown.
    if (!mode) throw BadArguments("unknown mode " + modeName);
    // Time on its way is committed by its submission's acceptance alone, or it would be twice.
    if (submissionCovering(s, id)) return std::nullopt;
    auto next = committedSingle(s, id, amount, *mode, c.today);
    if (!next) return std::nullopt;
    return changed(std::move(*next));
}

Result commitBulk(const TrackerState& s, const Args& a, ActionContext& c) {
    const json& list = a.required("selections");
    if (!list.is_array()) throw BadArguments("selections is not a list");
    std::vector<CommitSelection> selections;
    // The whole list is read before anything is committed, so one malformed selection throws and
    // none of the others takes effect.
    for (const json& item : list) {
        if (!item.is_object()) throw BadArguments("a selection is not a record");
        const Args one = a.nested(item);
        CommitSelection sel{one.text("id"), one.amount("amount")};
        // Covered requests are dropped one by one, and the remaining selections still go through.
        if (!submissionCovering(s, sel.id)) selections.push_back(std::move(sel));
    }
    const bool finish = a.flag("finish");
    return changed(committedBulk(s, selections, finish, c.today));
}

namespace {

// "activate" and "soloActivate": the number must match a history entry exactly.
Result activateFromHistory(const TrackerState& s, const Args& a, ActionContext& c, bool solo) {
    const std::string tno = a.text("tno");
    auto found = std::find_if(s.history.begin(), s.history.end(),
                              [&](const HistoryEntry& h) { return h.tno == tno; });
    if (found == s.history.end()) return std::nullopt;
    // A number that is tracked already keeps its one row (a second row would split the time
    // between them): that row is switched on, as adding the number from the assigned list
    // does. Its archive entry stays, so the logged time in it is merged again at the next
    // finish instead of being lost.
    const std::string upper = upperCased(tno);
    if (auto tracked = std::find_if(
            s.requests.begin(), s.requests.end(),
            [&](const TrackedRequest& r) { return sameNumberIgnoringCase(r.tno, upper); });
        tracked != s.requests.end()) {
        // Plain activation has nothing to do for an active row. Solo goes on even then, because
        // the other active rows still have to be paused.
        if (!solo && tracked->status == RequestStatus::Active) return std::nullopt;
        std::vector<TrackedRequest> requests = s.requests.copy();
        // Pausing comes first; done after the switch, it would take in the chosen row as well.
        if (solo) pauseActive(requests);
        // The iterator belongs to the list in s, so its offset is used to reach the same row in
        // the copy.
        requests[static_cast<std::size_t>(tracked - s.requests.begin())].status =
            RequestStatus::Active;
        TrackerState next = s;
        next.requests = std::move(requests);
        return changed(std::move(next));
    }
    TrackedRequest fresh = requestFromHistory(*found, newIdOf(c), c.today);
    std::vector<HistoryEntry> history;
    history.reserve(s.history.size());
    for (const auto& h : s.history) {
        // The fresh request has taken over the entry's logged total. With 3,600 s logged, an entry
        // left here would put the same 3,600 s in both lists, and the next finish would merge the
        // one into the other.
        if (h.tno != tno) history.push_back(h);
    }
    std::vector<TrackedRequest> requests = s.requests.copy();
    // The new row is added only after the pausing, so it stays active.
    if (solo) pauseActive(requests);
    requests.push_back(std::move(fresh));
    TrackerState next = s;
    next.requests = std::move(requests);
    next.history = std::move(history);
    return changed(std::move(next));
}

}  // namespace

Result activate(const TrackerState& s, const Args& a, ActionContext& c) {
    return activateFromHistory(s, a, c, false);
}

Result soloActivate(const TrackerState& s, const Args& a, ActionContext& c) {
    return activateFromHistory(s, a, c, true);
}

Result removeByTno(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string upper = upperCased(a.text("tno"));
    // The archive's own removal ("historyOnly") leaves a tracked request of the same number, and
    // the unsent time it holds, alone.
    const bool historyOnly = a.has("historyOnly") && a.flag("historyOnly");
    std::vector<TrackedRequest> requests;
    for (const auto& r : s.requests) {
        // Letter case does not matter here, so removing "ab-1" also removes "AB-1", whereas
        // activation from history needs the exact number.
        if (historyOnly || !sameNumberIgnoringCase(r.tno, upper)) requests.push_back(r);
    }
    std::vector<HistoryEntry> history;
    for (const auto& h : s.history) {
        if (!sameNumberIgnoringCase(h.tno, upper)) history.push_back(h);
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    next.history = std::move(history);
    // Reported as a change even when no row or entry had the number.
    return changed(std::move(next));
}

namespace {

struct AssignableArgs {
    std::string tno;  // trimmed
    std::string project;
    std::string desc;
    std::string task;
};

AssignableArgs readAssignable(const Args& a) {
    AssignableArgs out;
    // Trimmed before the check, so a number of blanks alone is refused too, and " 42 " is compared
    // and stored as "42".
    out.tno = trimmed(a.text("tno"));
    // A row without a number could never be logged, nor read back after a restart.
    if (out.tno.empty()) throw BadArguments("tno is empty");
    out.project = a.text("project");
    out.desc = a.text("desc");
    out.task = a.optionalText("task").value_or(std::string());
    return out;
}

}  // namespace

Result activateAssignable(const TrackerState& s, const Args& a, ActionContext& c) {
    AssignableArgs in = readAssignable(a);
    const std::string upper = upperCased(in.tno);
    if (std::any_of(s.requests.begin(), s.requests.end(),
                    [&](const TrackedRequest& r) { return sameNumberIgnoringCase(r.tno, upper); }))
        return std::nullopt;
    std::vector<TrackedRequest> requests = s.requests.copy();
    // The id is requested only after the check for a tracked number, so a refused call uses none
    // up.
    requests.push_back(requestFromAssignable(newIdOf(c), std::move(in.tno), std::move(in.project),
                                             std::move(in.desc), std::move(in.task), c.today));
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

Result soloActivateAssignable(const TrackerState& s, const Args& a, ActionContext& c) {
    AssignableArgs in = readAssignable(a);
    const std::string upper = upperCased(in.tno);
    std::vector<TrackedRequest> requests = s.requests.copy();
    // This has to precede the lookup's outcome: whichever row is then switched on or added is the
    // one left active.
    pauseActive(requests);
    auto existing = std::find_if(requests.begin(), requests.end(), [&](const TrackedRequest& r) {
        return sameNumberIgnoringCase(r.tno, upper);
    });
    if (existing != requests.end()) {
        // Only the status changes; the row keeps its names, days, held and logged time, and the
        // names in the arguments are not used.
        existing->status = RequestStatus::Active;
    } else {
        requests.push_back(requestFromAssignable(newIdOf(c), std::move(in.tno),
                                                 std::move(in.project), std::move(in.desc),
                                                 std::move(in.task), c.today));
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

Result applyNameUpdates(const TrackerState& s, const Args& a, ActionContext&) {
    // A missing or empty list means no change, but a value of another type throws.
    if (!a.has("updates")) return std::nullopt;
    const json& list = *a.find("updates");
    if (!list.is_array()) throw BadArguments("updates is not a list");
    if (list.empty()) return std::nullopt;
    struct Names {
        std::string project;
        std::string desc;
        std::optional<std::string> task;
    };
    // Keyed by the upper-cased number, so "ab-1" and "AB-1" share one update, and each row below
    // needs a single lookup instead of a pass over the list.
    std::unordered_map<std::string, Names> byNumber;
    for (const json& item : list) {
        if (!item.is_object()) throw BadArguments("an update is not a record");
        const Args one = a.nested(item);
        // A later update for the same number wins.
        byNumber[upperCased(one.text("tno"))] =
            Names{one.text("project"), one.text("desc"), one.optionalText("task")};
    }
    std::vector<TrackedRequest> requests = s.requests.copy();
    for (auto& r : requests) {
        if (auto it = byNumber.find(upperCased(r.tno)); it != byNumber.end()) {
            r.project = it->second.project;
            r.desc = it->second.desc;
            // The task is replaced like the other names, so an update that carries none clears the
            // one stored.
            r.task = it->second.task;
        }
    }
    // The history is renamed as well, because a number can have a tracked row and an archive entry
    // at the same time, and the two should not show different names.
    std::vector<HistoryEntry> history = s.history.copy();
    for (auto& h : history) {
        if (auto it = byNumber.find(upperCased(h.tno)); it != byNumber.end()) {
            h.project = it->second.project;
            h.desc = it->second.desc;
            h.task = it->second.task;
        }
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    next.history = std::move(history);
    return changed(std::move(next));
}

}  // namespace stintbar::core::actions

// Recording and settling the submissions of worklogs in the state.
#include "ui/core/SubmissionActions.h"

#include <algorithm>

#include "ui/core/RequestActions.h"

namespace stintbar::core {

// Keeps the records of time on its way to the server and moves them through their life. A record
// is begun with an attempt running, may turn uncertain, may then be retried, and leaves the list
// when accepted or dropped. Each action builds a new list and a new state, since lists are shared
// between states, and asks for an immediate save when it changes something.
const Submission* findSubmission(const TrackerState& s, const std::string& submissionId) {
    for (const auto& sub : s.outgoing)
        if (sub.id == submissionId) return &sub;
    return nullptr;
}

const Submission* submissionCovering(const TrackerState& s, const std::string& requestId) {
    for (const auto& sub : s.outgoing)
        for (const auto& sel : sub.selections)
            if (sel.id == requestId) return &sub;
    return nullptr;
}

TrackerState withEverySubmissionUncertain(TrackerState s) {
    if (s.outgoing.empty()) return s;
    std::vector<Submission> outgoing = s.outgoing.copy();
    for (auto& sub : outgoing) sub.uncertain = true;
    s.outgoing = std::move(outgoing);
    return s;
}

}  // namespace stintbar::core

namespace stintbar::core::actions {

namespace {

// Nothing changes, yet every window hears that nothing did.
ActionOutcome refused(const TrackerState& s) {
    // Starts as a change so that it is broadcast, then drops the saving, as there is nothing new
    // to store.
    ActionOutcome out = changed(s);
    out.persist = false;
    return out;
}

ActionOutcome savedAtOnce(TrackerState next) {
    ActionOutcome out = changed(std::move(next));
    out.saveAtOnce = true;
    return out;
}

std::vector<Submission> without(const TrackerState& s, const std::string& id) {
    std::vector<Submission> out;
    for (const auto& sub : s.outgoing)
        if (sub.id != id) out.push_back(sub);
    return out;
}

}  // namespace

Result beginSubmission(const TrackerState& s, const Args& a, ActionContext&) {
    std::vector<std::string> problems;
    auto sub = submissionFromJson(a.required("submission"), &problems);
    if (!sub) throw BadArguments(problems.empty() ? "unreadable submission" : problems.front());
    if (sub->attempt.empty()) throw BadArguments("submission without attempt");
    // Whatever the argument says, a new record starts as running; retrySubmission refuses it until
    // it is marked uncertain.
    sub->uncertain = false;
    if (findSubmission(s, sub->id)) return refused(s);
    // One unfit selection refuses the whole submission, so nothing is recorded in part. The checks
    // run before the record is moved into the list.
    for (const auto& sel : sub->selections) {
        if (indexOfId(s, sel.id) == std::string::npos || submissionCovering(s, sel.id))
            return refused(s);
    }
    std::vector<Submission> outgoing = s.outgoing.copy();
    outgoing.push_back(std::move(*sub));
    TrackerState next = s;
    next.outgoing = std::move(outgoing);
    return savedAtOnce(std::move(next));
}

Result retrySubmission(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("submission");
    const std::string attempt = a.text("attempt");
    if (attempt.empty()) throw BadArguments("attempt is empty");
    const Submission* sub = findSubmission(s, id);
    // Only an attempt that is over may be followed by another: two at once would both post.
    if (!sub || !sub->uncertain) return refused(s);
    std::vector<Submission> outgoing = s.outgoing.copy();
    for (auto& o : outgoing) {
        if (o.id != id) continue;
        // Attempt and flag change together, so a second retry arriving right after finds the
        // record running and is refused.
        o.attempt = attempt;
        o.uncertain = false;
    }
    TrackerState next = s;
    next.outgoing = std::move(outgoing);
    return savedAtOnce(std::move(next));
}

Result acceptSubmission(const TrackerState& s, const Args& a, ActionContext& c) {
    const std::string id = a.text("submission");
    const Submission* sub = findSubmission(s, id);
    // A repeated acceptance ends here, because the first one removed the record along with
    // committing it.
    if (!sub) return std::nullopt;
    // `sub` points into `s`, not into this copy, so it stays valid when `next` is replaced below.
    TrackerState next = s;
    // A bulk record commits all its selections and goes by `finish`; a single one commits only its
    // first selection and goes by `mode`. Both are given today's date at acceptance, not at
    // sending.
    if (sub->bulk) {
        next = committedBulk(s, sub->selections, sub->finish, c.today);
    } else if (!sub->selections.empty()) {
        const CommitSelection& one = sub->selections.front();
        // A request removed meanwhile has nothing left to commit; the record still goes.
        if (auto committed = committedSingle(s, one.id, one.amount, sub->mode, c.today))
            next = std::move(*committed);
    }
    // Set after the commit, which may have replaced `next` as a whole; set earlier, the removal
    // would be lost.
    next.outgoing = without(s, id);
    return savedAtOnce(std::move(next));
}

Result dropSubmission(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("submission");
    if (!findSubmission(s, id)) return std::nullopt;
    // Only the record goes: the requests keep their held time and can be submitted again.
    TrackerState next = s;
    next.outgoing = without(s, id);
    return savedAtOnce(std::move(next));
}

Result markSubmissionUncertain(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("submission");
    const Submission* sub = findSubmission(s, id);
    // A late report about a settled or already uncertain record changes nothing and causes no
    // save.
    if (!sub || sub->uncertain) return std::nullopt;
    std::vector<Submission> outgoing = s.outgoing.copy();
    for (auto& o : outgoing)
        if (o.id == id) o.uncertain = true;
    TrackerState next = s;
    next.outgoing = std::move(outgoing);
    return savedAtOnce(std::move(next));
}

}  // namespace stintbar::core::actions

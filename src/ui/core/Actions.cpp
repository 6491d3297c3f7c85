// The action table: each named action computes the next state from the current one.
#include "ui/core/Actions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "ui/core/Bounds.h"
#include "ui/core/DateKeys.h"
#include "ui/core/RequestId.h"
#include "ui/core/Text.h"

namespace stintbar::core {

namespace {

using nlohmann::json;

// Thrown while reading arguments; the action then changes nothing.
struct BadArguments : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isRealDate(const std::string& key) {
    return dayDifference(key, key).has_value();
}

class Args {
public:
    // Values held to their range are described in `warnings` (may be null).
    Args(const json& args, std::vector<std::string>* warnings)
        : m_args(args), m_warnings(warnings) {}

    // A nested record (a selection, an update) read with the same warnings.
    Args nested(const json& record) const { return Args(record, m_warnings); }

    const json* find(const char* key) const {
        if (!m_args.is_object()) return nullptr;
        auto it = m_args.find(key);
        return it == m_args.end() ? nullptr : &*it;
    }
    bool has(const char* key) const {
        const json* v = find(key);
        return v && !v->is_null();
    }
    const json& required(const char* key) const {
        const json* v = find(key);
        if (!v || v->is_null()) throw BadArguments(std::string("missing ") + key);
        return *v;
    }
    std::string text(const char* key) const { return textOf(required(key), key); }
    // Missing or null reads as absent.
    std::optional<std::string> optionalText(const char* key) const {
        if (!has(key)) return std::nullopt;
        return textOf(*find(key), key);
    }
    double number(const char* key) const { return numberOf(required(key), key); }
    // Seconds that may be negative (the action floors them at 0), at most kMaxSeconds.
    double seconds(const char* key) const {
        return atMost(numberOf(required(key), key), kMaxSeconds, key);
    }
    // A non-negative number of seconds, at most kMaxSeconds.
    double amount(const char* key) const { return amountOf(required(key), key); }
    // A non-negative number of minutes, at most kMaxSeconds in all.
    double minutes(const char* key) const {
        const double m = numberOf(required(key), key);
        if (m < 0) throw BadArguments(std::string(key) + " is negative");
        return atMost(m, kMaxSeconds / kSecondsPerMinute, key);
    }
    // A change of a day weight, within ±kMaxWeight (the result is held to the weight range).
    double weightDelta(const char* key) const {
        const double d = numberOf(required(key), key);
        if (d < -kMaxWeight) return -atMost(-d, kMaxWeight, key);
        return atMost(d, kMaxWeight, key);
    }
    bool flag(const char* key) const {
        const json& v = required(key);
        if (!v.is_boolean()) throw BadArguments(std::string(key) + " is not a boolean");
        return v.get<bool>();
    }
    DateKey date(const char* key) const {
        std::string d = text(key);
        if (!isRealDate(d)) throw BadArguments(std::string(key) + " is not a date");
        return d;
    }
    // A per-day map as the review views edit it: dates to non-negative seconds.
    DayMap days(const char* key) const {
        const json& v = required(key);
        if (!v.is_object()) throw BadArguments(std::string(key) + " is not a per-day map");
        DayMap out;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!isRealDate(it.key())) throw BadArguments(std::string(key) + " has a bad date");
            out[it.key()] = amountOf(it.value(), key);
        }
        return out;
    }

private:
    static std::string textOf(const json& v, const char* key) {
        if (!v.is_string()) throw BadArguments(std::string(key) + " is not text");
        return v.get<std::string>();
    }
    static double numberOf(const json& v, const char* key) {
        if (!v.is_number()) throw BadArguments(std::string(key) + " is not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw BadArguments(std::string(key) + " is not finite");
        return d;
    }
    double amountOf(const json& v, const char* key) const {
        const double d = numberOf(v, key);
        if (d < 0) throw BadArguments(std::string(key) + " is negative");
        return atMost(d, kMaxSeconds, key);
    }
    double atMost(double value, double top, const char* key) const {
        if (value <= top) return value;
        if (m_warnings)
            m_warnings->push_back(std::string(key) + " " + json(value).dump() + " held to " +
                                  json(top).dump());
        return top;
    }

    const json& m_args;
    std::vector<std::string>* m_warnings;
};

using Result = std::optional<ActionOutcome>;
using Handler = Result (*)(const TrackerState&, const Args&, ActionContext&);

IntakeCounters& countersOf(ActionContext& c) {
    static thread_local IntakeCounters unused;
    if (c.counters) return *c.counters;
    unused = {};
    return unused;
}

std::string newIdOf(ActionContext& c) {
    return c.newId ? c.newId() : newRequestId(c.nowMs, c.nowMs);
}

ActionOutcome changed(TrackerState state) {
    return {std::move(state), true, true};
}

// Index of the request with this id, or npos.
std::size_t indexOfId(const TrackerState& s, const std::string& id) {
    const auto& items = s.requests.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) return i;
    }
    return std::string::npos;
}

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

bool sameNumberIgnoringCase(const std::string& a, const std::string& upperB) {
    return upperCased(a) == upperB;
}

void pauseActive(std::vector<TrackedRequest>& requests) {
    for (auto& r : requests) {
        if (r.status == RequestStatus::Active) r.status = RequestStatus::Paused;
    }
}

// ---- The table ------------------------------------------------------------------------------

Result tick(const TrackerState& s, const Args&, ActionContext& c) {
    const bool anyActive = std::any_of(s.requests.begin(), s.requests.end(), [](const auto& r) {
        return r.status == RequestStatus::Active;
    });
    if (!s.paused && !s.away && anyActive) {
        TrackerState next = s;
        next.requests = accrue(s.requests.items(), 1, c.today);
        return ActionOutcome{std::move(next), false, true};
    }
    // Set again unchanged so that every window's snooze countdown moves.
    if (s.snoozeUntil) return ActionOutcome{s, false, true};
    return std::nullopt;
}

Result togglePause(const TrackerState& s, const Args&, ActionContext&) {
    TrackerState next = s;
    next.paused = !s.paused;
    if (s.paused) next.snoozeUntil.reset();  // resuming ends the snooze; pausing keeps it
    return changed(std::move(next));
}

Result snooze(const TrackerState& s, const Args& a, ActionContext& c) {
    const double minutes = a.minutes("minutes");
    TrackerState next = s;
    next.snoozeUntil = clampInstantMs(static_cast<double>(c.nowMs) + minutes * 60000.0);
    return changed(std::move(next));
}

Result pauseRow(const TrackerState& s, const Args& a, ActionContext&) {
    return changeRequest(s, a.text("id"),
                         [](TrackedRequest& r) { r.status = RequestStatus::Paused; });
}

Result resumeRow(const TrackerState& s, const Args& a, ActionContext&) {
    return changeRequest(s, a.text("id"),
                         [](TrackedRequest& r) { r.status = RequestStatus::Active; });
}

Result setAbsolute(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const double seconds = a.seconds("seconds");
    return changeRequest(s, id, [&](TrackedRequest& r) { r = setHeldAbsolute(r, seconds); });
}

Result redistribute(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const double share = a.number("share");
    std::vector<TrackedRequest> running;
    for (const auto& r : s.requests) {
        if (r.status != RequestStatus::Historical) running.push_back(r);
    }
    std::map<std::string, double> heldById;
    for (const auto& r : redistributeShare(running, id, share)) heldById[r.id] = r.held;
    std::vector<TrackedRequest> requests = s.requests.copy();
    for (auto& r : requests) {
        if (r.status == RequestStatus::Historical) continue;
        if (auto it = heldById.find(r.id); it != heldById.end()) r.held = it->second;
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

Result redistributePair(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string idA = a.text("idA");
    const std::string idB = a.text("idB");
    const double heldA = a.seconds("heldA");
    const double heldB = a.seconds("heldB");
    if (idA == idB) throw BadArguments("idA and idB name the same request");
    const std::size_t ia = indexOfId(s, idA);
    const std::size_t ib = indexOfId(s, idB);
    // The panel computed the two amounts together; one of them alone would change the total.
    if (ia == std::string::npos || ib == std::string::npos) return changed(s);
    std::vector<TrackedRequest> requests = s.requests.copy();
    requests[ia].held = std::max(0.0, heldA);
    requests[ib].held = std::max(0.0, heldB);
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

Result toggleDay(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const DateKey date = a.date("date");
    return changeRequest(s, id, [&](TrackedRequest& r) {
        auto days = toggleDayEntry(r.days, date);
        if (!days.empty()) r.days = std::move(days);  // the last day cannot be removed
    });
}

Result adjustDayWeight(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    const DateKey date = a.date("date");
    const double delta = a.weightDelta("delta");
    return changeRequest(s, id,
                         [&](TrackedRequest& r) { r.days = adjustWeight(r.days, date, delta); });
}

Result equalizeDays(const TrackerState& s, const Args& a, ActionContext&) {
    return changeRequest(s, a.text("id"),
                         [](TrackedRequest& r) { r.days = equalizeWeights(r.days); });
}

Result applyIdle(const TrackerState& s, const Args& a, ActionContext& c) {
    const double amount = a.amount("amount");
    countersOf(c).idleRun = 0;
    TrackerState next = s;
    next.requests = subtractIdle(s.requests.items(), amount);
    next.idleDays.clear();
    next.idleLive = 0;
    return changed(std::move(next));
}

Result dismissIdle(const TrackerState& s, const Args&, ActionContext& c) {
    countersOf(c).idleRun = 0;
    TrackerState next = s;
    next.idleDays.clear();
    next.idleLive = 0;
    return ActionOutcome{std::move(next), false, true};
}

Result commitIdleDays(const TrackerState& s, const Args& a, ActionContext& c) {
    DayMap days = a.days("days");
    countersOf(c).idleRun = 0;
    TrackerState next = s;
    next.idleDays = std::move(days);
    next.idleLive = 0;
    return changed(std::move(next));
}

Result applyAway(const TrackerState& s, const Args& a, ActionContext& c) {
    const double amount = a.amount("amount");
    countersOf(c).awayRun = 0;
    TrackerState next = s;
    next.requests = addAwayTime(s.requests.items(), amount);
    next.awayDays.clear();
    return changed(std::move(next));
}

Result dismissAway(const TrackerState& s, const Args&, ActionContext& c) {
    countersOf(c).awayRun = 0;
    TrackerState next = s;
    next.awayDays.clear();
    return ActionOutcome{std::move(next), false, true};
}

Result commitAwayDays(const TrackerState& s, const Args& a, ActionContext&) {
    TrackerState next = s;
    next.awayDays = a.days("days");
    return changed(std::move(next));
}

// The request leaves the list and its number's history entry receives its logged total.
void finishIntoHistory(const TrackedRequest& r, std::size_t index,
                       std::vector<TrackedRequest>& requests, std::vector<HistoryEntry>& history,
                       const DateKey& today) {
    history = mergeIntoHistory(history, toHistoryEntry(r, today));
    requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(index));
}

Result commitSingle(const TrackerState& s, const Args& a, ActionContext& c) {
    const std::string id = a.text("id");
    const double amount = a.amount("amount");
    const std::string modeName = a.text("mode");
    const auto mode = commitModeFromName(modeName);
    if (!mode) throw BadArguments("unknown mode " + modeName);
    const std::size_t i = indexOfId(s, id);
    if (i == std::string::npos) return std::nullopt;

    std::vector<TrackedRequest> requests = s.requests.copy();
    TrackerState next = s;
    if (*mode == CommitMode::FinishNoTime) {
        std::vector<HistoryEntry> history = s.history.copy();
        finishIntoHistory(requests[i], i, requests, history, c.today);
        next.history = std::move(history);
    } else {
        auto committed = commitRequest(requests[i], amount, *mode == CommitMode::Continue, c.today);
        if (*mode == CommitMode::Continue) {
            requests[i] = std::move(committed.request);
        } else {
            std::vector<HistoryEntry> history = s.history.copy();
            finishIntoHistory(committed.request, i, requests, history, c.today);
            next.history = std::move(history);
        }
    }
    next.requests = std::move(requests);
    return changed(std::move(next));
}

Result commitBulk(const TrackerState& s, const Args& a, ActionContext& c) {
    const json& list = a.required("selections");
    if (!list.is_array()) throw BadArguments("selections is not a list");
    std::vector<CommitSelection> selections;
    for (const json& item : list) {
        if (!item.is_object()) throw BadArguments("a selection is not a record");
        const Args one = a.nested(item);
        selections.push_back({one.text("id"), one.amount("amount")});
    }
    const bool finish = a.flag("finish");

    std::vector<TrackedRequest> requests = s.requests.copy();
    std::vector<HistoryEntry> history = s.history.copy();
    for (const auto& sel : selections) {
        auto it = std::find_if(requests.begin(), requests.end(),
                               [&](const TrackedRequest& r) { return r.id == sel.id; });
        if (it == requests.end()) continue;
        // Whatever the request held beyond the amount is discarded, also when not finishing.
        auto committed = commitRequest(*it, sel.amount, false, c.today);
        if (finish) {
            finishIntoHistory(committed.request, static_cast<std::size_t>(it - requests.begin()),
                              requests, history, c.today);
        } else {
            *it = std::move(committed.request);
        }
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    next.history = std::move(history);
    return changed(std::move(next));
}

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
        if (!solo && tracked->status == RequestStatus::Active) return std::nullopt;
        std::vector<TrackedRequest> requests = s.requests.copy();
        if (solo) pauseActive(requests);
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
        if (h.tno != tno) history.push_back(h);
    }
    std::vector<TrackedRequest> requests = s.requests.copy();
    if (solo) pauseActive(requests);
    requests.push_back(std::move(fresh));
    TrackerState next = s;
    next.requests = std::move(requests);
    next.history = std::move(history);
    return changed(std::move(next));
}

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
        if (historyOnly || !sameNumberIgnoringCase(r.tno, upper)) requests.push_back(r);
    }
    std::vector<HistoryEntry> history;
    for (const auto& h : s.history) {
        if (!sameNumberIgnoringCase(h.tno, upper)) history.push_back(h);
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    next.history = std::move(history);
    return changed(std::move(next));
}

struct AssignableArgs {
    std::string tno;  // trimmed
    std::string project;
    std::string desc;
    std::string task;
};

AssignableArgs readAssignable(const Args& a) {
    AssignableArgs out;
    out.tno = trimmed(a.text("tno"));
    // A row without a number could never be logged, nor read back after a restart.
    if (out.tno.empty()) throw BadArguments("tno is empty");
    out.project = a.text("project");
    out.desc = a.text("desc");
    out.task = a.optionalText("task").value_or(std::string());
    return out;
}

Result activateAssignable(const TrackerState& s, const Args& a, ActionContext& c) {
    AssignableArgs in = readAssignable(a);
    const std::string upper = upperCased(in.tno);
    if (std::any_of(s.requests.begin(), s.requests.end(),
                    [&](const TrackedRequest& r) { return sameNumberIgnoringCase(r.tno, upper); }))
        return std::nullopt;
    std::vector<TrackedRequest> requests = s.requests.copy();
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
    pauseActive(requests);
    auto existing = std::find_if(requests.begin(), requests.end(), [&](const TrackedRequest& r) {
        return sameNumberIgnoringCase(r.tno, upper);
    });
    if (existing != requests.end()) {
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
    if (!a.has("updates")) return std::nullopt;
    const json& list = *a.find("updates");
    if (!list.is_array()) throw BadArguments("updates is not a list");
    if (list.empty()) return std::nullopt;
    struct Names {
        std::string project;
        std::string desc;
        std::optional<std::string> task;
    };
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
            r.task = it->second.task;
        }
    }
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

Result soloRow(const TrackerState& s, const Args& a, ActionContext&) {
    const std::string id = a.text("id");
    // A row removed in the meantime (a mirror's late click) must not pause all the others.
    if (indexOfId(s, id) == std::string::npos) return std::nullopt;
    std::vector<TrackedRequest> requests = s.requests.copy();
    for (auto& r : requests) {
        if (r.status == RequestStatus::Historical) continue;
        r.status = r.id == id ? RequestStatus::Active : RequestStatus::Paused;
    }
    TrackerState next = s;
    next.requests = std::move(requests);
    return changed(std::move(next));
}

struct Entry {
    const char* name;
    Handler handler;
};

constexpr Entry kTable[] = {
    {"tick", tick},
    {"togglePause", togglePause},
    {"snooze", snooze},
    {"pauseRow", pauseRow},
    {"resumeRow", resumeRow},
    {"setAbsolute", setAbsolute},
    {"redistribute", redistribute},
    {"redistributePair", redistributePair},
    {"toggleDay", toggleDay},
    {"adjustDayWeight", adjustDayWeight},
    {"equalizeDays", equalizeDays},
    {"applyIdle", applyIdle},
    {"dismissIdle", dismissIdle},
    {"commitIdleDays", commitIdleDays},
    {"applyAway", applyAway},
    {"dismissAway", dismissAway},
    {"commitAwayDays", commitAwayDays},
    {"commitSingle", commitSingle},
    {"commitBulk", commitBulk},
    {"activate", activate},
    {"soloActivate", soloActivate},
    {"removeByTno", removeByTno},
    {"activateAssignable", activateAssignable},
    {"applyNameUpdates", applyNameUpdates},
    {"soloRow", soloRow},
    {"soloActivateAssignable", soloActivateAssignable},
};

const std::unordered_map<std::string_view, Handler>& table() {
    static const auto byName = [] {
        std::unordered_map<std::string_view, Handler> m;
        for (const auto& e : kTable) m.emplace(e.name, e.handler);
        return m;
    }();
    return byName;
}

}  // namespace

const char* commitModeName(CommitMode mode) {
    switch (mode) {
        case CommitMode::Continue:
            return "continue";
        case CommitMode::Finish:
            return "finish";
        case CommitMode::FinishNoTime:
            return "finishNoTime";
    }
    return "continue";
}

std::optional<CommitMode> commitModeFromName(std::string_view name) {
    if (name == "continue") return CommitMode::Continue;
    if (name == "finish") return CommitMode::Finish;
    if (name == "finishNoTime") return CommitMode::FinishNoTime;
    return std::nullopt;
}

std::optional<ActionOutcome> applyAction(const TrackerState& state, const std::string& name,
                                         const nlohmann::json& args, ActionContext& context,
                                         std::string* error) {
    auto it = table().find(name);
    if (it == table().end()) {
        if (error) *error = "unknown action";
        return std::nullopt;
    }
    try {
        return it->second(state, Args(args, context.warnings), context);
    } catch (const BadArguments& e) {
        if (error) *error = e.what();
    } catch (const std::exception& e) {
        if (error) *error = std::string("failed: ") + e.what();
    }
    return std::nullopt;
}

bool isKnownAction(const std::string& name) {
    return table().count(name) > 0;
}

const std::vector<std::string>& actionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& e : kTable) out.emplace_back(e.name);
        return out;
    }();
    return names;
}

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

nlohmann::json commitSelectionsJson(const std::vector<CommitSelection>& selections) {
    json out = json::array();
    for (const auto& s : selections) out.push_back({{"id", s.id}, {"amount", s.amount}});
    return out;
}

}  // namespace stintbar::core

// JSON form of the tracking state and its tolerant reading.
#include "ui/core/TrackerState.h"

#include "wire/WireNames.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/core/ActionTypes.h"
#include "ui/core/Bounds.h"

namespace stintbar::core {

namespace {

using nlohmann::json;

// The type test has to come first, because get<double> throws on text or null. NaN and infinity
// are turned away because a comparison with NaN is false, so a later test such as v > kMaxSeconds
// would let it through.
bool isFiniteNumber(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// A value of the wrong type counts as missing, so a number stored under "id" reads as empty text
// and callers that require a field only need to test for empty. Text that is present but empty is
// returned as it is, not replaced by the fallback.
std::string textOr(const json& obj, const char* key, std::string fallback = {}) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) return it->get<std::string>();
    return fallback;
}

// The list is optional: with a null pointer the description is discarded, so the readers can
// report without testing for it themselves.
void note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// The JSON writer gives a number enough digits to read back the same value, so a description shows
// what was stored; std::to_string would cut 0.0000001 down to 0.000000.
std::string numberText(double v) {
    return json(v).dump();
}

// An amount of time within 0 … kMaxSeconds. Negative amounts count as 0, as they always did;
// one above the top is held there and described, since it can only come from a damaged copy.
double secondsOr(const json& obj, const char* key, double fallback,
                 std::vector<std::string>* problems) {
    // A missing or non-numeric value gives the fallback without a description. A caller that must
    // not lose such a value has to test it beforehand, as the request reader does for held.
    auto it = obj.find(key);
    if (it == obj.end() || !isFiniteNumber(*it)) return fallback;
    const double v = it->get<double>();
    // The description is made before the clamp, while the original amount is still known. A held
    // of 2000000000 is described and becomes 1000000000, while -5 becomes 0 with no description.
    if (v > kMaxSeconds)
        note(problems,
             std::string(key) + " " + numberText(v) + " held to " + numberText(kMaxSeconds) + " s");
    return clampSeconds(v);
}

// Only the shape is tested: 2024-13-99 passes, 2024-1-05 fails on its length. The fixed width with
// leading zeros is what makes text order equal to calendar order, on which the sorting of a
// request's days relies.
bool looksLikeDateKey(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

}  // namespace

// These words are the stored form of a status and must stay in step with statusFromName; a word
// changed here alone would bring the rows back as paused.
const char* statusName(RequestStatus status) {
    switch (status) {
        case RequestStatus::Active:
            return "active";
        case RequestStatus::Paused:
            return "paused";
        case RequestStatus::Historical:
            return "historical";
    }
    return "paused";
}

// The match is exact, so "Active" is unknown. The caller decides what an unknown name means; the
// request reader takes it as paused.
std::optional<RequestStatus> statusFromName(std::string_view name) {
    if (name == "active") return RequestStatus::Active;
    if (name == "paused") return RequestStatus::Paused;
    if (name == "historical") return RequestStatus::Historical;
    return std::nullopt;
}

// It starts from an explicit object because a default json value is null, and dayMapFromJson
// refuses null. An empty map therefore goes out as {} and comes back as an empty map.
json toJson(const DayMap& days) {
    json out = json::object();
    for (const auto& [key, seconds] : days) out[key] = seconds;
    return out;
}

json toJson(const TrackedRequest& r) {
    json days = json::array();
    // The list form keeps the date and weight of a day together under named keys. It is the form
    // trackedRequestFromJson expects, unlike the date-to-number object used for a DayMap.
    for (const auto& d : r.days) days.push_back({{"date", d.date}, {"weight", d.weight}});
    json out = {{"id", r.id},
                {"tno", r.tno},
                {"project", r.project},
                {"desc", r.desc},
                {"held", r.held},
                {"logged", r.logged},
                {"days", std::move(days)},
                {"status", statusName(r.status)}};
    // The key is left out when there is no task, so absence survives a round trip and stays
    // distinct from a task with empty text.
    if (r.task) out["task"] = *r.task;
    return out;
}

json toJson(const HistoryEntry& h) {
    json out = {{"tno", h.tno},
                {"project", h.project},
                {"desc", h.desc},
                {"logged", h.logged},
                {"completedDate", h.completedDate}};
    if (h.task) out["task"] = *h.task;
    return out;
}

json toJson(const Submission& s) {
    json entries = json::array();
    // The days are written unrounded next to the stored total. The note is written even when
    // empty, and a missing one reads back as empty too.
    for (const auto& e : s.entries)
        entries.push_back(
            {{"tno", e.tno}, {"perDay", toJson(e.perDay)}, {"total", e.total}, {"note", e.note}});
    json selections = json::array();
    for (const auto& sel : s.selections)
        selections.push_back({{"id", sel.id}, {"amount", sel.amount}});
    json out = {{"id", s.id},
                {"attempt", s.attempt},
                {"entries", std::move(entries)},
                {"selections", std::move(selections)},
                {"startedMs", s.startedMs},
                {"uncertain", s.uncertain}};
    // The action name tells the reader which of the two forms follows. Only the field of that form
    // is written, so a value left in the other one does not survive storage and reads back as its
    // default.
    if (s.bulk) {
        out["commit"] = wire::action::kCommitBulk;
        out["finish"] = s.finish;
    } else {
        out["commit"] = wire::action::kCommitSingle;
        out["mode"] = commitModeName(s.mode);
    }
    return out;
}

json toJson(const TrackerState& s) {
    json requests = json::array();
    for (const auto& r : s.requests) requests.push_back(toJson(r));
    json history = json::array();
    for (const auto& h : s.history) history.push_back(toJson(h));
    // Without a snooze the key is still written, as null. The reader accepts only a finite number
    // there, so null comes back as no snooze.
    json out = {{"requests", std::move(requests)},
                {"history", std::move(history)},
                {"paused", s.paused},
                {"snoozeUntil", s.snoozeUntil ? json(*s.snoozeUntil) : json(nullptr)},
                {"idleDays", toJson(s.idleDays)},
                {"idleLive", s.idleLive},
                {"away", s.away},
                {"awayDays", toJson(s.awayDays)}};
    // The key appears only while something is on its way, so a state with an empty list and one
    // that never had the list look the same when stored.
    if (!s.outgoing.empty()) {
        json outgoing = json::array();
        for (const auto& sub : s.outgoing) outgoing.push_back(toJson(sub));
        out["outgoing"] = std::move(outgoing);
    }
    return out;
}

// Most damage drops the whole record instead of being patched with defaults as in a request: the
// entries must stand for what was posted, and a record with one of them missing would describe a
// different submission.
std::optional<Submission> submissionFromJson(const json& v, std::vector<std::string>* problems) {
    auto fail = [&](const char* why) -> std::optional<Submission> {
        note(problems, std::string("dropped a record (") + why + ")");
        return std::nullopt;
    };
    if (!v.is_object()) return fail("submission is not an object");
    Submission s;
    s.id = textOr(v, "id");
    if (s.id.empty()) return fail("submission without id");
    s.attempt = textOr(v, "attempt");
    auto entries = v.find("entries");
    auto selections = v.find("selections");
    // Both lists must be present but may be empty. Each iterator is compared with end() before it
    // is used, so the order of these tests matters.
    if (entries == v.end() || !entries->is_array() || selections == v.end() ||
        !selections->is_array())
        return fail("submission without entries or selections");
    for (const auto& e : *entries) {
        // The contains test is needed before the subscript below: on a const json value, reading a
        // key that is not there is undefined instead of giving null.
        if (!e.is_object() || textOr(e, "tno").empty() || !e.contains("perDay"))
            return fail("submission entry without number or days");
        auto perDay = dayMapFromJson(e["perDay"], problems);
        if (!perDay) return fail("submission entry days are not a per-day map");
        // The total is taken from the record and not summed again from the days; a missing one
        // reads as 0.
        s.entries.push_back({textOr(e, "tno"), std::move(*perDay),
                             secondsOr(e, "total", 0, problems), textOr(e, "note")});
    }
    for (const auto& sel : *selections) {
        if (!sel.is_object() || textOr(sel, "id").empty())
            return fail("submission selection without id");
        s.selections.push_back({textOr(sel, "id"), secondsOr(sel, "amount", 0, problems)});
    }
    // A record without an action name is read as a single commit. So is one with an unfamiliar
    // name, since only the bulk name sets the flag, and it must then carry a readable mode.
    const std::string commit = textOr(v, "commit", wire::action::kCommitSingle);
    s.bulk = commit == wire::action::kCommitBulk;
    if (s.bulk) {
        auto f = v.find("finish");
        s.finish = f != v.end() && f->is_boolean() && f->get<bool>();
    } else {
        // The mode has no default, because guessing one would decide whether the rest of the held
        // time is kept or discarded.
        auto mode = commitModeFromName(textOr(v, "mode"));
        if (!mode) return fail("submission with an unknown commit mode");
        s.mode = *mode;
    }
    // The clamp has to come before the cast: converting a double outside the range of the integer
    // type is undefined behaviour.
    if (auto t = v.find("startedMs"); t != v.end() && isFiniteNumber(*t))
        s.startedMs = static_cast<std::int64_t>(clampInstantMs(t->get<double>()));
    // A record that cannot say whether its last attempt ended counts as uncertain.
    auto u = v.find("uncertain");
    // Only a stored false gives false; a missing key, the number 0 and the text "false" all give
    // true.
    s.uncertain = u == v.end() || !u->is_boolean() || u->get<bool>();
    return s;
}

// An empty optional means the value was no object at all, while {} gives an empty map;
// submissionFromJson drops its record for the first and accepts the second. Keys are taken as they
// are, without a test of their date shape.
std::optional<DayMap> dayMapFromJson(const json& value, std::vector<std::string>* problems) {
    if (!value.is_object()) return std::nullopt;
    DayMap out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // One unreadable day does not cost the others: {"2024-05-01": 3600, "2024-05-02": "x"}
        // gives a map with only the first day.
        if (!isFiniteNumber(it.value())) continue;
        const double v = it.value().get<double>();
        if (v > kMaxSeconds)
            note(problems, "day " + it.key() + " " + numberText(v) + " held to " +
                               numberText(kMaxSeconds) + " s");
        out[it.key()] = clampSeconds(v);
    }
    return out;
}

// The fields that can rule a row out are tested before anything is built; what follows falls back
// to defaults, so a row with only an id and a number is accepted as active, with no time and today
// as its day.
std::optional<TrackedRequest> trackedRequestFromJson(const json& v, const DateKey& today,
                                                     std::vector<std::string>* problems) {
    auto fail = [&](const char* why) -> std::optional<TrackedRequest> {
        note(problems, std::string("dropped a record (") + why + ")");
        return std::nullopt;
    };
    if (!v.is_object()) return fail("request is not an object");
    std::string id = textOr(v, "id");
    if (id.empty()) return fail("request without id");
    std::string tno = textOr(v, "tno");
    if (tno.empty()) return fail("request without number");
    auto held = v.find("held");
    // Without this test secondsOr would turn an unreadable amount into 0 and the collected time
    // would vanish unmentioned. A missing amount is allowed and reads as 0.
    if (held != v.end() && !isFiniteNumber(*held)) return fail("request held is not a number");

    TrackedRequest r;
    r.id = std::move(id);
    r.tno = std::move(tno);
    r.project = textOr(v, "project");
    r.desc = textOr(v, "desc");
    if (auto t = v.find("task"); t != v.end() && t->is_string()) r.task = t->get<std::string>();
    r.held = secondsOr(v, "held", 0, problems);
    r.logged = secondsOr(v, "logged", 0, problems);
    // An unknown status keeps the row and its time, but collecting nothing.
    r.status = statusFromName(textOr(v, "status", "active")).value_or(RequestStatus::Paused);
    // A missing or wrongly typed list is no reason to drop the row; it ends up with the single
    // default day added below.
    if (auto d = v.find("days"); d != v.end() && d->is_array()) {
        // The first entry of a day counts. A set, not a search of the list so far: a stored list
        // of hundreds of days would cost a comparison with every earlier one.
        std::set<std::string> seen;
        for (const auto& day : *d) {
            if (!day.is_object()) continue;
            std::string date = textOr(day, "date");
            auto w = day.find("weight");
            if (!looksLikeDateKey(date) || w == day.end() || !isFiniteNumber(*w)) continue;
            // The date is recorded only after the weight proved readable, so a damaged entry does
            // not block a good one after it: 2024-05-01 with "x", then 2024-05-01 with 2, gives
            // weight 2.
            if (!seen.insert(date).second) continue;
            const double weight = w->get<double>();
            // Weights outside the range would split time into nothing or into infinity.
            if (weight != clampWeight(weight))
                note(problems, "weight " + numberText(weight) + " of " + date + " held to " +
                                   numberText(clampWeight(weight)));
            // A weight of 0 is raised to 0.1 and described, so the day stays in the split with a
            // small share instead of being removed.
            r.days.push_back({date, clampWeight(weight)});
        }
        // Stored order is not relied on: the list must ascend by date. Dates are unique at this
        // point, so the result does not depend on how the sort treats equal elements.
        std::sort(r.days.begin(), r.days.end(),
                  [](const DayWeight& a, const DayWeight& b) { return a.date < b.date; });
    }
    // A request must have at least one day, or its time would have nowhere to go. This also
    // catches a list whose entries were all skipped.
    if (r.days.empty()) r.days.push_back({today, 1.0});
    return r;
}

// The rules follow those for a request, but only the number is required, as a history entry has no
// id.
std::optional<HistoryEntry> historyEntryFromJson(const json& v,
                                                 std::vector<std::string>* problems) {
    auto fail = [&](const char* why) -> std::optional<HistoryEntry> {
        note(problems, std::string("dropped a record (") + why + ")");
        return std::nullopt;
    };
    if (!v.is_object()) return fail("history entry is not an object");
    std::string tno = textOr(v, "tno");
    if (tno.empty()) return fail("history entry without number");
    auto logged = v.find("logged");
    // As with held in a request, an unreadable amount drops the entry instead of passing for 0
    // logged seconds.
    if (logged != v.end() && !isFiniteNumber(*logged))
        return fail("history entry logged is not a number");
    HistoryEntry h;
    h.tno = std::move(tno);
    h.project = textOr(v, "project");
    h.desc = textOr(v, "desc");
    if (auto t = v.find("task"); t != v.end() && t->is_string()) h.task = t->get<std::string>();
    h.logged = secondsOr(v, "logged", 0, problems);
    // The date is taken as text without a shape test, so it can be empty or in another form.
    h.completedDate = textOr(v, "completedDate");
    return h;
}

// Only a value of the wrong overall shape is refused; damage further in costs single records or
// fields. A caller must therefore look at the problems list, not just at the result, to learn
// whether anything was lost.
std::optional<TrackerState> trackerStateFromJson(const json& v, const DateKey& today,
                                                 std::vector<std::string>* problems) {
    if (!v.is_object()) return std::nullopt;
    auto reqIt = v.find("requests");
    auto histIt = v.find("history");
    // Both lists are tested before either is read, so a refused value leaves no descriptions of
    // records behind. A missing list is fine and leaves that part empty.
    if (reqIt != v.end() && !reqIt->is_array()) return std::nullopt;
    if (histIt != v.end() && !histIt->is_array()) return std::nullopt;

    TrackerState s;
    if (reqIt != v.end()) {
        std::vector<TrackedRequest> requests;
        requests.reserve(reqIt->size());
        std::set<std::string> ids;
        for (const auto& item : *reqIt) {
            auto r = trackedRequestFromJson(item, today, problems);
            // Ids are collected only from rows that could be read, so a damaged row does not keep
            // out a later good one with the same id.
            if (!r) continue;
            // Identifiers are unique within the list; a repeated one would make actions ambiguous.
            if (!ids.insert(r->id).second) {
                note(problems, "dropped a record (request with a repeated id)");
                continue;
            }
            requests.push_back(std::move(*r));
        }
        s.requests = std::move(requests);
    }
    if (histIt != v.end()) {
        std::vector<HistoryEntry> history;
        history.reserve(histIt->size());
        for (const auto& item : *histIt) {
            auto h = historyEntryFromJson(item, problems);
            if (!h) continue;
            history.push_back(std::move(*h));
        }
        s.history = std::move(history);
    }
    if (auto p = v.find("paused"); p != v.end() && p->is_boolean()) s.paused = p->get<bool>();
    // The null written for no snooze fails this test and leaves the field empty. An end that has
    // already passed is kept, since no clock is consulted here.
    if (auto z = v.find("snoozeUntil"); z != v.end() && isFiniteNumber(*z)) {
        const double until = z->get<double>();
        if (until > kMaxInstantMs)
            note(problems,
                 "snoozeUntil " + numberText(until) + " held to " + numberText(kMaxInstantMs));
        s.snoozeUntil = clampInstantMs(until);
    }
    // A value that is not an object gives an empty map here and does not refuse the state.
    if (auto d = v.find("idleDays"); d != v.end())
        s.idleDays = dayMapFromJson(*d, problems).value_or(DayMap{});
    s.idleLive = secondsOr(v, "idleLive", 0, problems);
    if (auto a = v.find("away"); a != v.end() && a->is_boolean()) s.away = a->get<bool>();
    if (auto d = v.find("awayDays"); d != v.end())
        s.awayDays = dayMapFromJson(*d, problems).value_or(DayMap{});
    // Unlike requests and history, an outgoing value that is not a list is passed over and the
    // rest of the state still loads.
    if (auto o = v.find("outgoing"); o != v.end() && o->is_array()) {
        std::vector<Submission> outgoing;
        std::set<std::string> ids;
        for (const auto& item : *o) {
            auto sub = submissionFromJson(item, problems);
            // The first record of an id stays. The id is also the key under which the server
            // recognises repeated attempts, so two records must not share it. The empty case is
            // tested first, as sub->id may only be read from a record that exists.
            if (!sub || !ids.insert(sub->id).second) continue;
            outgoing.push_back(std::move(*sub));
        }
        s.outgoing = std::move(outgoing);
    }
    return s;
}

}  // namespace stintbar::core

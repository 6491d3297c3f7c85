// JSON form of the tracking state and its tolerant reading.
#include "ui/core/TrackerState.h"

#include <algorithm>
#include <cmath>

namespace stintbar::core {

namespace {

using nlohmann::json;

bool isFiniteNumber(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

std::string textOr(const json& obj, const char* key, std::string fallback = {}) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) return it->get<std::string>();
    return fallback;
}

double nonNegativeNumberOr(const json& obj, const char* key, double fallback) {
    auto it = obj.find(key);
    if (it != obj.end() && isFiniteNumber(*it)) return std::max(0.0, it->get<double>());
    return fallback;
}

bool looksLikeDateKey(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

}  // namespace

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

std::optional<RequestStatus> statusFromName(std::string_view name) {
    if (name == "active") return RequestStatus::Active;
    if (name == "paused") return RequestStatus::Paused;
    if (name == "historical") return RequestStatus::Historical;
    return std::nullopt;
}

json toJson(const DayMap& days) {
    json out = json::object();
    for (const auto& [key, seconds] : days) out[key] = seconds;
    return out;
}

json toJson(const TrackedRequest& r) {
    json days = json::array();
    for (const auto& d : r.days) days.push_back({{"date", d.date}, {"weight", d.weight}});
    json out = {{"id", r.id},
                {"tno", r.tno},
                {"project", r.project},
                {"desc", r.desc},
                {"held", r.held},
                {"logged", r.logged},
                {"days", std::move(days)},
                {"status", statusName(r.status)}};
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

json toJson(const TrackerState& s) {
    json requests = json::array();
    for (const auto& r : s.requests) requests.push_back(toJson(r));
    json history = json::array();
    for (const auto& h : s.history) history.push_back(toJson(h));
    return {{"requests", std::move(requests)},
            {"history", std::move(history)},
            {"paused", s.paused},
            {"snoozeUntil", s.snoozeUntil ? json(*s.snoozeUntil) : json(nullptr)},
            {"idleDays", toJson(s.idleDays)},
            {"idleLive", s.idleLive},
            {"away", s.away},
            {"awayDays", toJson(s.awayDays)}};
}

std::optional<DayMap> dayMapFromJson(const json& value) {
    if (!value.is_object()) return std::nullopt;
    DayMap out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (isFiniteNumber(it.value())) out[it.key()] = it.value().get<double>();
    }
    return out;
}

std::optional<TrackedRequest> trackedRequestFromJson(const json& v, const DateKey& today,
                                                     std::string* problem) {
    auto fail = [&](const char* why) -> std::optional<TrackedRequest> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (!v.is_object()) return fail("request is not an object");
    std::string id = textOr(v, "id");
    if (id.empty()) return fail("request without id");
    std::string tno = textOr(v, "tno");
    if (tno.empty()) return fail("request without number");
    auto held = v.find("held");
    if (held != v.end() && !isFiniteNumber(*held)) return fail("request held is not a number");

    TrackedRequest r;
    r.id = std::move(id);
    r.tno = std::move(tno);
    r.project = textOr(v, "project");
    r.desc = textOr(v, "desc");
    if (auto t = v.find("task"); t != v.end() && t->is_string()) r.task = t->get<std::string>();
    r.held = nonNegativeNumberOr(v, "held", 0);
    r.logged = nonNegativeNumberOr(v, "logged", 0);
    // An unknown status keeps the row and its time, but collecting nothing.
    r.status = statusFromName(textOr(v, "status", "active")).value_or(RequestStatus::Paused);
    if (auto d = v.find("days"); d != v.end() && d->is_array()) {
        for (const auto& day : *d) {
            if (!day.is_object()) continue;
            std::string date = textOr(day, "date");
            auto w = day.find("weight");
            if (!looksLikeDateKey(date) || w == day.end() || !isFiniteNumber(*w)) continue;
            if (std::any_of(r.days.begin(), r.days.end(),
                            [&](const DayWeight& x) { return x.date == date; }))
                continue;
            r.days.push_back({date, w->get<double>()});
        }
        std::sort(r.days.begin(), r.days.end(),
                  [](const DayWeight& a, const DayWeight& b) { return a.date < b.date; });
    }
    if (r.days.empty()) r.days.push_back({today, 1.0});
    return r;
}

std::optional<HistoryEntry> historyEntryFromJson(const json& v, std::string* problem) {
    auto fail = [&](const char* why) -> std::optional<HistoryEntry> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (!v.is_object()) return fail("history entry is not an object");
    std::string tno = textOr(v, "tno");
    if (tno.empty()) return fail("history entry without number");
    auto logged = v.find("logged");
    if (logged != v.end() && !isFiniteNumber(*logged))
        return fail("history entry logged is not a number");
    HistoryEntry h;
    h.tno = std::move(tno);
    h.project = textOr(v, "project");
    h.desc = textOr(v, "desc");
    if (auto t = v.find("task"); t != v.end() && t->is_string()) h.task = t->get<std::string>();
    h.logged = nonNegativeNumberOr(v, "logged", 0);
    h.completedDate = textOr(v, "completedDate");
    return h;
}

std::optional<TrackerState> trackerStateFromJson(const json& v, const DateKey& today,
                                                 std::vector<std::string>* problems) {
    if (!v.is_object()) return std::nullopt;
    auto reqIt = v.find("requests");
    auto histIt = v.find("history");
    if (reqIt != v.end() && !reqIt->is_array()) return std::nullopt;
    if (histIt != v.end() && !histIt->is_array()) return std::nullopt;

    TrackerState s;
    std::string problem;
    if (reqIt != v.end()) {
        std::vector<TrackedRequest> requests;
        requests.reserve(reqIt->size());
        for (const auto& item : *reqIt) {
            auto r = trackedRequestFromJson(item, today, &problem);
            if (!r) {
                if (problems) problems->push_back(problem);
                continue;
            }
            // Identifiers are unique within the list; a repeated one would make actions ambiguous.
            if (std::any_of(requests.begin(), requests.end(),
                            [&](const TrackedRequest& x) { return x.id == r->id; })) {
                if (problems) problems->push_back("request with a repeated id");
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
            auto h = historyEntryFromJson(item, &problem);
            if (!h) {
                if (problems) problems->push_back(problem);
                continue;
            }
            history.push_back(std::move(*h));
        }
        s.history = std::move(history);
    }
    if (auto p = v.find("paused"); p != v.end() && p->is_boolean()) s.paused = p->get<bool>();
    if (auto z = v.find("snoozeUntil"); z != v.end() && isFiniteNumber(*z))
        s.snoozeUntil = z->get<double>();
    if (auto d = v.find("idleDays"); d != v.end())
        s.idleDays = dayMapFromJson(*d).value_or(DayMap{});
    s.idleLive = nonNegativeNumberOr(v, "idleLive", 0);
    if (auto a = v.find("away"); a != v.end() && a->is_boolean()) s.away = a->get<bool>();
    if (auto d = v.find("awayDays"); d != v.end())
        s.awayDays = dayMapFromJson(*d).value_or(DayMap{});
    return s;
}

}  // namespace stintbar::core

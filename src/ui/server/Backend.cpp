// The shared part of both backends: persistence, the worklog body and reading the answers.
#include "ui/server/Backend.h"

#include <cmath>
#include <limits>

#include <QString>

#include "ui/core/DateKeys.h"
#include "ui/server/ApiClient.h"
#include "ui/server/ServerBackend.h"
#include "ui/server/StubBackend.h"

namespace stintbar::server {

using nlohmann::json;

namespace {

// Whole seconds go out as integers ("3600", not "3600.0"); fractions stay as they are.
json secondsJson(double seconds) {
    // The finite and range tests come before the cast because converting NaN, an infinity or a
    // value outside the int64 range is undefined. The bound sits just below 2^53, up to which a
    // double holds every whole number exactly. So 5400.0 becomes 5400, while 0.5 falls through and
    // stays a double.
    if (std::isfinite(seconds) && std::trunc(seconds) == seconds && std::fabs(seconds) < 9.0e15)
        return static_cast<std::int64_t>(seconds);
    return seconds;
}

json perDayJson(const core::DayMap& perDay) {
    // Made an object up front: a default json is null, so an empty map would otherwise go out as
    // null instead of {}.
    json out = json::object();
    for (const auto& [day, seconds] : perDay) out[day] = secondsJson(seconds);
    return out;
}

// Unicode white space too: a note of no-break spaces is as empty as one of blanks.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// A text field: absent or null reads as nullopt, any other kind than text is a wrong shape.
struct Field {
    bool ok = true;
    std::optional<std::string> text;
};

Field textField(const json& object, const char* key) {
    auto it = object.find(key);
    // The empty braces keep the default ok = true, so a missing field is not an error; only the
    // next test reports one.
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) return {false, std::nullopt};
    return {true, it->get<std::string>()};
}

// Reads fields without stopping at a bad one: the getters hand back a default and note the key in
// `wrong`, so the caller must test `wrong` before it trusts any value. It holds a reference, so
// the json has to outlive the reader.
struct Reader {
    const json& object;
    std::string wrong;  // the first field of the wrong kind

    std::string text(const char* key) { return optionalText(key).value_or(std::string()); }
    std::optional<std::string> optionalText(const char* key) {
        Field f = textField(object, key);
        if (!f.ok && wrong.empty()) wrong = key;
        return f.text;
    }
    bool flag(const char* key) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return false;
        if (!it->is_boolean()) {
            if (wrong.empty()) wrong = key;
            return false;
        }
        return it->get<bool>();
    }
};

std::optional<AssignableItem> itemFromJson(const json& value, bool plan, std::string* problem) {
    auto fail = [problem](std::string why) -> std::optional<AssignableItem> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (!value.is_object()) return fail("item is not a record");
    Reader r{value, {}};
    AssignableItem item;
    item.tno = r.text("tno");
    item.project = r.text("project");
    item.desc = r.text("desc");
    item.task = r.optionalText("task");
    item.resolved = r.flag("resolved");
    if (plan) {
        item.date = r.text("date");
        item.est = r.text("est");
    } else {
        // A priority of the wrong kind also reads as "none" here, but the check of `wrong` below
        // then rejects the item.
        item.priority = r.optionalText("priority").value_or("none");
    }
    // Tested before the empty number: a tno sent as 123 reads as an empty text, and would
    // otherwise be reported as missing instead of as the wrong kind.
    if (!r.wrong.empty()) return fail("item " + item.tno + ": " + r.wrong + " has the wrong kind");
    if (item.tno.empty()) return fail("item without number");
    if (plan && !core::isValidDateKey(item.date))
        return fail("plan item " + item.tno + " without a valid date");
    return item;
}

}  // namespace

QCoro::Task<store::LoadResult> Backend::load() {
    if (!m_states) co_return store::LoadResult{};
    co_return co_await m_states->load();
}

void Backend::save(const core::TrackerState& state) {
    if (m_states) m_states->save(state);
}

void Backend::flush() {
    if (m_states) m_states->flush();
}

void Backend::onSaveReport(SaveListener listener) {
    // Without a state store the listener is dropped and never called, as no save takes place.
    if (m_states) m_states->onSaveReport(std::move(listener));
}

std::unique_ptr<Backend> makeBackend(bridge::HostBridge& host, ApiClient& api,
                                     store::StateBackend* states) {
    // The kind of backend is settled here, once; a base URL that changes later does not turn one
    // into the other. `states` is passed on as a plain pointer that Backend does not own, so it
    // must outlive the result.
    if (api.baseUrl().empty()) return std::make_unique<StubBackend>(host.clock(), states);
    return std::make_unique<ServerBackend>(host, api, states);
}

json worklogsBody(const std::vector<WorklogEntry>& entries) {
    json list = json::array();
    for (const auto& e : entries) {
        // The total is left out of the body. An entry A-1 with 3600.0 seconds on one day and a
        // blank note becomes its tno and a perDay of 3600, with no note key at all.
        json one = {{"tno", e.tno}, {"perDay", perDayJson(e.perDay)}};
        std::string note = trimmed(e.note);
        if (!note.empty()) one["note"] = std::move(note);
        list.push_back(std::move(one));
    }
    return {{"entries", std::move(list)}};
}

json toJson(const WorklogEntry& entry) {
    return {{"tno", entry.tno},
            {"perDay", perDayJson(entry.perDay)},
            {"total", secondsJson(entry.total)},
            {"note", entry.note}};
}

std::optional<AssignableList> assignableListFromJson(const json& value,
                                                     std::vector<std::string>* skipped) {
    if (!value.is_object()) return std::nullopt;
    auto helpdesk = value.find("helpdesk");
    auto plan = value.find("plan");
    // Both lists must be present, though either may be empty; one missing list fails the whole
    // answer, unlike a bad item, which costs only itself.
    if (helpdesk == value.end() || !helpdesk->is_array() || plan == value.end() ||
        !plan->is_array())
        return std::nullopt;
    AssignableList out;
    auto readList = [skipped](const json& list, bool isPlan, std::vector<AssignableItem>& into) {
        for (const json& v : list) {
            std::string problem;
            if (auto item = itemFromJson(v, isPlan, &problem)) {
                into.push_back(std::move(*item));
            } else if (skipped) {
                skipped->push_back(std::move(problem));
            }
        }
    };
    readList(*helpdesk, false, out.helpdesk);
    readList(*plan, true, out.plan);
    return out;
}

std::optional<SubRequirement> subRequirementFromJson(const json& value) {
    if (!value.is_object()) return std::nullopt;
    Reader r{value, {}};
    SubRequirement s;
    s.tno = r.text("tno");
    s.requirementName = r.text("requirementName");
    s.projectName = r.text("projectName");
    s.subRequirementName = r.text("subRequirementName");
    // Only a wrong kind fails here. Absent texts, tno included, come back empty, so a caller that
    // needs them has to check.
    if (!r.wrong.empty()) return std::nullopt;
    // The fields below are not used by the program: a value of another kind keeps the default.
    auto number = [&value](const char* key) {
        auto it = value.find(key);
        return it != value.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    s.subRequirementId = number("subRequirementId");
    s.requirementId = number("requirementId");
    // Read directly and not through Reader::flag, which would note a wrong kind in `wrong`.
    if (auto it = value.find("resolved"); it != value.end() && it->is_boolean())
        s.resolved = it->get<bool>();
    if (auto it = value.find("priority"); it != value.end() && it->is_string())
        s.priority = it->get<std::string>();
    return s;
}

}  // namespace stintbar::server

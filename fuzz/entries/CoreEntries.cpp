// Fuzz entries of the tracking core: the stored state and the actions with the presence reports.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzEntries.h"
#include "common/BoundedJson.h"
#include "ui/core/Actions.h"
#include "ui/core/Bounds.h"
#include "ui/core/Formats.h"
#include "ui/core/Intake.h"
#include "ui/core/Selectors.h"
#include "ui/core/TrackerState.h"

namespace stintbar::fuzz {

namespace {

using nlohmann::json;
using namespace stintbar::core;

// Two entries turn arbitrary bytes into tracking states and abort through require when a rule is
// broken. Input that does not parse, or is not a state, ends quietly with 0; only what the readers
// let through is held to the checks. storedState checks a single state as read, while actions
// starts from a given or default state and checks it again after each step it applies. Both finish
// with a save and reload. The day and the time are constants, so a kept input replays the same
// way.
constexpr const char* kToday = "2026-12-15";
constexpr std::size_t kMostActions = 64;

// Both ends are allowed: 0 and kMaxSeconds pass, while negative values, NaN and infinities fail.
bool inRange(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxSeconds;
}

// Asks only that some text comes out, not that it is the right one.
void requireFormats(double seconds) {
    require(!formatClock(seconds).empty(), "formatClock gave nothing");
    require(!formatDuration(seconds).empty(), "formatDuration gave nothing");
}

// What every state the program holds must satisfy, whatever it was read or made from. The ranges
// are checked after every action; the per-day split of every request, which builds a map of all
// its days, only where `split` asks: after each of up to 64 actions on an input near the size
// limit (hundreds of days) it made a single input cost tens of milliseconds.
void requireSaneState(const TrackerState& s, bool split = true) {
    for (const auto& r : s.requests) {
        require(inRange(r.held), "held out of range");
        require(inRange(r.logged), "logged out of range");
        require(!r.days.empty(), "a request without days");
        for (const auto& d : r.days)
            require(d.weight >= kMinWeight && d.weight <= kMaxWeight, "weight out of range");
        requireFormats(r.held);
        requireFormats(r.logged);
        if (split) (void)splitPerDay(r.held, r.days);
    }
    for (const auto& h : s.history) require(inRange(h.logged), "history logged out of range");
    for (const auto& [day, seconds] : s.idleDays)
        require(inRange(seconds), "idle day out of range");
    for (const auto& [day, seconds] : s.awayDays)
        require(inRange(seconds), "away day out of range");
    require(inRange(s.idleLive), "idleLive out of range");
    if (s.snoozeUntil)
        require(*s.snoozeUntil >= 0 && *s.snoozeUntil <= kMaxInstantMs, "snooze out of range");
    requireFormats(unloggedTotal(s));
    requireFormats(pendingIdleTotal(s));
    requireFormats(pendingAwayTotal(s));
}

// A save followed by a load gives the same state: nothing is lost on the way through the disk.
void requireSurvivesRestart(const TrackerState& s) {
    // The text goes back through the same bounded parser as outside input, so its limits must also
    // admit whatever the program itself writes.
    const std::string saved = toJson(s).dump();
    const json back = parseBoundedJson(saved);
    require(!back.is_discarded(), "a saved state does not parse");
    // Uses the same day as the first load, so a difference cannot come from the date.
    const auto again = trackerStateFromJson(back, kToday);
    require(again.has_value(), "a saved state is not a state");
    require(*again == s, "a saved state reads back different");
}

}  // namespace

int storedState(const std::uint8_t* data, std::size_t size) {
    const json value =
        parseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value.is_discarded()) return 0;
    std::vector<std::string> problems;
    // The problem list is not examined; passing it makes the reader's reporting run on odd input
    // too.
    const auto state = trackerStateFromJson(value, kToday, &problems);
    if (!state) return 0;
    requireSaneState(*state);
    requireSurvivesRestart(*state);
    return 0;
}

int actions(const std::uint8_t* data, std::size_t size) {
    const json input =
        parseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!input.is_object()) return 0;
    TrackerState state;
    if (auto s = input.find("state"); s != input.end()) {
        auto read = trackerStateFromJson(*s, kToday);
        if (!read) return 0;
        state = std::move(*read);
    }
    const auto list = input.find("actions");
    if (list == input.end() || !list->is_array()) return 0;

    IntakeCounters counters;
    int nextId = 0;
    std::vector<std::string> warnings;
    ActionContext context;
    context.nowMs = 1'797'000'000'000;
    context.today = kToday;
    context.counters = &counters;
    // Unique like the random identifiers of the program, also against those of the input.
    context.newId = [&nextId, &state] {
        for (;;) {
            std::string id = "new-" + std::to_string(nextId++);
            if (std::none_of(state.requests.begin(), state.requests.end(),
                             [&](const TrackedRequest& r) { return r.id == id; }))
                return id;
        }
    };
    context.warnings = &warnings;

    std::size_t done = 0;
    for (const json& step : *list) {
        if (++done > kMostActions) break;
        if (!step.is_object() || !step.contains("name") || !step["name"].is_string()) continue;
        const std::string name = step["name"].get<std::string>();
        const json args = step.value("args", json::object());
        // The host's presence reports go through the intake, as the owner's store feeds them.
        if (name == "idle-secs" || name == "away-secs") {
            if (!args.is_number()) continue;
            const double seconds = args.get<double>();
            auto next = name == "idle-secs"
                            ? applyIdleReport(state, counters, seconds, 1200, kToday)
                            : applyAwayReport(state, counters, seconds, kToday);
            if (next) state = std::move(*next);
        } else if (auto outcome = applyAction(state, name, args, context)) {
            state = std::move(outcome->state);
        }
        requireSaneState(state, false);
    }
    requireSaneState(state);
    requireSurvivesRestart(state);
    return 0;
}

}  // namespace stintbar::fuzz

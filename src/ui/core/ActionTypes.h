// What an action is given and what it gives back: its context and outcome, and the modes and
// selections of the commits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/core/Intake.h"
#include "ui/core/TrackerState.h"

namespace stintbar::core {

const char* commitModeName(CommitMode mode);
std::optional<CommitMode> commitModeFromName(std::string_view name);

struct ActionContext {
    std::int64_t nowMs = 0;
    DateKey today;
    std::function<std::string()> newId;  // identifier for a new request row
    IntakeCounters* counters = nullptr;
    // Seconds that "tick" accrues: the monotonic time since the previous tick, so that a turn of
    // the event loop that came late (a blocked or stopped thread) loses nothing.
    double elapsedSeconds = 1;
    // Arguments held to their range (an amount above 10^9 s and the like) are described here.
    std::vector<std::string>* warnings = nullptr;
};

// What an action asks the store to do: make `state` current, then save and/or broadcast it.
struct ActionOutcome {
    TrackerState state;
    bool persist = true;
    bool broadcast = true;
    // Saved at once rather than 400 ms later: a record of time on its way must be on disk before
    // the worklogs are posted.
    bool saveAtOnce = false;
};

// The argument records of the actions that take structured arguments.
nlohmann::json commitSelectionsJson(const std::vector<CommitSelection>& selections);

}  // namespace stintbar::core

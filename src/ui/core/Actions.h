// The named actions that change the tracking state, applied by the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/core/Allocation.h"
#include "ui/core/Intake.h"
#include "ui/core/TrackerState.h"

namespace stintbar::core {

// The `mode` of "commitSingle".
enum class CommitMode {
    Continue,      // log the amount, keep the rest held, keep the request
    Finish,        // log the amount, discard the rest, move the request to history
    FinishNoTime,  // log nothing, discard everything held, move the request to history
};
const char* commitModeName(CommitMode mode);
std::optional<CommitMode> commitModeFromName(std::string_view name);

// One row of "commitBulk".
struct CommitSelection {
    std::string id;
    double amount = 0;
};

struct ActionContext {
    std::int64_t nowMs = 0;
    DateKey today;
    std::function<std::string()> newId;  // identifier for a new request row
    IntakeCounters* counters = nullptr;
    // Arguments held to their range (an amount above 10^9 s and the like) are described here.
    std::vector<std::string>* warnings = nullptr;
};

// What an action asks the store to do: make `state` current, then save and/or broadcast it.
struct ActionOutcome {
    TrackerState state;
    bool persist = true;
    bool broadcast = true;
};

// Applies the named action. nullopt means nothing happens at all (no new state is set): an
// unknown name, arguments that cannot be read (described in `error`), or an action that finds
// nothing to do. Arguments are checked before anything changes, the intake counters included.
std::optional<ActionOutcome> applyAction(const TrackerState& state, const std::string& name,
                                         const nlohmann::json& args, ActionContext& context,
                                         std::string* error = nullptr);

bool isKnownAction(const std::string& name);
// Every action name, in the order of the table.
const std::vector<std::string>& actionNames();

// A request row re-activated from history: it carries the logged total, collects from today.
TrackedRequest requestFromHistory(const HistoryEntry& entry, std::string id, const DateKey& today);
// A new request row from an assignable item or a looked-up number.
TrackedRequest requestFromAssignable(std::string id, std::string tno, std::string project,
                                     std::string desc, std::string task, const DateKey& today);

// The argument records of the actions that take structured arguments.
nlohmann::json commitSelectionsJson(const std::vector<CommitSelection>& selections);

}  // namespace stintbar::core

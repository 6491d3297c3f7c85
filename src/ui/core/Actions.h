// The named actions that change the tracking state, applied by the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/core/TrackerState.h"

namespace stintbar::core {

// The owner's own counters of the idle and away intake; neither stored nor broadcast.
struct IntakeCounters {
    long long idleRun = 0;  // whole seconds of the idle period going on now
    double awayRun = 0;     // latest positive away length reported
};

struct ActionContext {
    std::int64_t nowMs = 0;
    DateKey today;
    std::function<std::string()> newId;  // identifier for a new request row
    IntakeCounters* counters = nullptr;
};

// What an action asks the store to do: make `state` current, then save and/or broadcast it.
struct ActionOutcome {
    TrackerState state;
    bool persist = true;
    bool broadcast = true;
};

// Applies the named action. nullopt means nothing happens at all (no new state is set): an
// unknown name, arguments that cannot be read (described in `error`), or an action that finds
// nothing to do.
std::optional<ActionOutcome> applyAction(const TrackerState& state, const std::string& name,
                                         const nlohmann::json& args, ActionContext& context,
                                         std::string* error = nullptr);

bool isKnownAction(const std::string& name);

}  // namespace stintbar::core

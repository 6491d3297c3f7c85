// The named actions that change the tracking state, applied by the owner.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/core/ActionTypes.h"
#include "ui/core/Allocation.h"

namespace stintbar::core {

// Applies the named action. nullopt means nothing happens at all (no new state is set): an
// unknown name, arguments that cannot be read (described in `error`), or an action that finds
// nothing to do. Arguments are checked before anything changes, the intake counters included.
std::optional<ActionOutcome> applyAction(const TrackerState& state, const std::string& name,
                                         const nlohmann::json& args, ActionContext& context,
                                         std::string* error = nullptr);

bool isKnownAction(const std::string& name);
// Every action name, in the order of the table.
const std::vector<std::string>& actionNames();

}  // namespace stintbar::core

// The action table. The tracking actions themselves are added with the allocation rules.
#include "ui/core/Actions.h"

namespace stintbar::core {

std::optional<ActionOutcome> applyAction(const TrackerState&, const std::string& name,
                                         const nlohmann::json&, ActionContext&,
                                         std::string* error) {
    if (error) *error = "unknown action " + name;
    return std::nullopt;
}

bool isKnownAction(const std::string&) {
    return false;
}

}  // namespace stintbar::core

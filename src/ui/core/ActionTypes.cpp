// The commit modes' names and the selections' records.
#include "ui/core/ActionTypes.h"

namespace stintbar::core {

// Turns commit modes into names and back, and packs selections into JSON; both name functions must
// hold the same strings, or a written mode would not read back.
const char* commitModeName(CommitMode mode) {
    switch (mode) {
        case CommitMode::Continue:
            return "continue";
        case CommitMode::Finish:
            return "finish";
        case CommitMode::FinishNoTime:
            return "finishNoTime";
    }
    // Reached by a value that no case names.
    return "continue";
}

std::optional<CommitMode> commitModeFromName(std::string_view name) {
    if (name == "continue") return CommitMode::Continue;
    if (name == "finish") return CommitMode::Finish;
    if (name == "finishNoTime") return CommitMode::FinishNoTime;
    // Matching is exact: "Finish" gives nullopt, not a default mode.
    return std::nullopt;
}

nlohmann::json commitSelectionsJson(const std::vector<CommitSelection>& selections) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& s : selections) out.push_back({{"id", s.id}, {"amount", s.amount}});
    return out;
}

}  // namespace stintbar::core

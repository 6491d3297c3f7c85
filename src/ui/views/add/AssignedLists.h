// What the add dialog shows of the assigned requests: the search over both columns, the plan
// grouped by day with today and its nearest neighbours marked, and the day the plan opens at.
// Plain values without Qt; the dialog lays the result out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/TrackerState.h"
#include "ui/server/Assignable.h"

namespace stintbar::views {

// Folds letter case for the search; the dialog hands in the full Unicode lower-casing of its
// toolkit, so "Č" finds "č" as well as "C" finds "c".
using TextFold = std::function<std::string(const std::string&)>;

// The items shown, as indices into the lists.
struct ShownAssigned {
    std::vector<std::size_t> plan;  // by day ascending, the server's order within a day
    std::vector<std::size_t> helpdesk;
    friend bool operator==(const ShownAssigned&, const ShownAssigned&) = default;
};

// The items whose project, description and number together contain `search` (trimmed, case
// folded; an empty search matches all). A helpdesk item whose number is tracked already, in any
// state and letter case, is left out: it has nothing left to activate. The plan keeps those,
// marked as tracked by its rows.
ShownAssigned filterAssigned(const server::AssignableList& lists, std::string_view search,
                             const core::TrackerState& state, const TextFold& fold);

enum class DayMark {
    None,
    Today,
    Edge,  // the last day before today or the first after it that has items shown
};

struct PlanDay {
    core::DateKey date;
    DayMark mark = DayMark::None;
    std::vector<std::size_t> items;  // indices into the plan list
    friend bool operator==(const PlanDay&, const PlanDay&) = default;
};

// The shown plan items (`shown.plan`, sorted by day) in one group per day.
std::vector<PlanDay> planDays(const std::vector<server::AssignableItem>& plan,
                              const std::vector<std::size_t>& shown, const core::DateKey& today);

// The day the plan column opens at, whatever the search: today when it has items, else the last
// day before today, else the first day; none for an empty plan.
std::optional<core::DateKey> nearestPlanDay(const std::vector<server::AssignableItem>& plan,
                                            const core::DateKey& today);

}  // namespace stintbar::views

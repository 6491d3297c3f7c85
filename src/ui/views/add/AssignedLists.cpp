// The add dialog's search, day groups and starting day.
#include "ui/views/add/AssignedLists.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "ui/core/Text.h"

namespace stintbar::views {

namespace {

// Turns the fetched lists into what the dialog shows, as indices, leaving the lists themselves
// untouched. filterAssigned picks the items and sorts the plan's indices by day; planDays then
// cuts that order into groups. nearestPlanDay reads the whole plan instead, so typing in the
// search does not change its answer.
bool matches(const server::AssignableItem& item, const std::string& query, const TextFold& fold) {
    if (query.empty()) return true;
    return fold(item.project + " " + item.desc + " " + item.tno).find(query) != std::string::npos;
}

}  // namespace

ShownAssigned filterAssigned(const server::AssignableList& lists, std::string_view search,
                             const core::TrackerState& state, const TextFold& fold) {
    const std::string trimmedSearch = core::trimmed(search);
    // matches() folds only the item's text, so the query has to be folded here, once.
    const std::string query = trimmedSearch.empty() ? std::string() : fold(trimmedSearch);
    std::set<std::string> tracked;
    for (const auto& r : state.requests) tracked.insert(core::upperCased(r.tno));
    ShownAssigned shown;
    for (std::size_t i = 0; i < lists.helpdesk.size(); ++i) {
        const auto& item = lists.helpdesk[i];
        if (matches(item, query, fold) && !tracked.count(core::upperCased(item.tno)))
            shown.helpdesk.push_back(i);
    }
    for (std::size_t i = 0; i < lists.plan.size(); ++i) {
        if (matches(lists.plan[i], query, fold)) shown.plan.push_back(i);
    }
    // Stable, so items of one day keep the order they came in.
    std::stable_sort(shown.plan.begin(), shown.plan.end(), [&](std::size_t a, std::size_t b) {
        return lists.plan[a].date < lists.plan[b].date;
    });
    return shown;
}

std::vector<PlanDay> planDays(const std::vector<server::AssignableItem>& plan,
                              const std::vector<std::size_t>& shown, const core::DateKey& today) {
    std::vector<PlanDay> days;
    for (std::size_t i : shown) {
        // Only the last group is compared: unsorted indices would give one day several groups.
        if (days.empty() || days.back().date != plan[i].date)
            days.push_back({plan[i].date, {}, {}});
        days.back().items.push_back(i);
    }
    std::optional<core::DateKey> before;
    std::optional<core::DateKey> after;
    for (const auto& d : days) {
        // The days ascend, so the last write to `before` is the nearest one, while `after` keeps
        // its first. With days 3, 5, 9, 12 and today 7, the edges are 5 and 9.
        if (d.date < today) before = d.date;
        if (d.date > today && !after) after = d.date;
    }
    for (auto& d : days) {
        d.mark = d.date == today                       ? DayMark::Today
                 : d.date == before || d.date == after ? DayMark::Edge
                                                       : DayMark::None;
    }
    return days;
}

std::optional<core::DateKey> nearestPlanDay(const std::vector<server::AssignableItem>& plan,
                                            const core::DateKey& today) {
    std::set<core::DateKey> dates;
    for (const auto& item : plan) dates.insert(item.date);
    if (dates.empty()) return std::nullopt;
    if (dates.count(today)) return today;
    // Today is not in the set here, so lower_bound finds the first later day and the one before it
    // is the last past day. With 3, 5, 9 and today 7 it finds 9 and answers 5.
    if (auto it = dates.lower_bound(today); it != dates.begin()) return *std::prev(it);
    return *dates.begin();
}

}  // namespace stintbar::views

// Accrual, share edits, the per-day split with its daily cap, idle and away time, commits.
#include "ui/core/Allocation.h"

#include <algorithm>
#include <cmath>

#include "ui/core/Bounds.h"

namespace stintbar::core {

namespace {

// Computes how held seconds grow, shift and leave, working on copies and keeping no state between
// calls. Time comes in through accrue, moves between requests in redistributeShare, and goes out
// through subtractIdle or commitRequest. A commit sends its amount through splitPerDay, which
// reads the day weights that addDay, adjustWeight and their neighbours maintain. The request's
// logged total can then pass through toHistoryEntry into mergeIntoHistory.
bool isActive(const TrackedRequest& r) {
    return r.status == RequestStatus::Active;
}

bool hasDay(const std::vector<DayWeight>& days, const DateKey& date) {
    return std::any_of(days.begin(), days.end(),
                       [&](const DayWeight& d) { return d.date == date; });
}

void sortByDate(std::vector<DayWeight>& days) {
    std::stable_sort(days.begin(), days.end(),
                     [](const DayWeight& a, const DayWeight& b) { return a.date < b.date; });
}

}  // namespace

std::vector<TrackedRequest> accrue(const std::vector<TrackedRequest>& requests, double amount,
                                   const std::optional<DateKey>& today) {
    // Written as a negation so that a NaN amount is turned away as well as zero and negative ones.
    if (!(amount > 0)) return requests;
    const auto count = std::count_if(requests.begin(), requests.end(), isActive);
    if (count == 0) return requests;
    // With four active requests, one second adds 0.25 to each. The count is above zero here, so
    // the division holds.
    const double share = amount / static_cast<double>(count);
    std::vector<TrackedRequest> out = requests;
    for (auto& r : out) {
        if (!isActive(r)) continue;
        r.held = addSeconds(r.held, share);
        // The first second of a new day adds that day; on every other second the list stays.
        if (today && !hasDay(r.days, *today)) r.days = addDay(r.days, *today);
    }
    return out;
}

std::vector<TrackedRequest> redistributeShare(const std::vector<TrackedRequest>& requests,
                                              const std::string& id, double share) {
    // A lone request already holds the whole total, so there is nobody to trade with.
    if (requests.size() < 2) return requests;
    double total = 0;
    for (const auto& r : requests) total += r.held;
    if (total <= kEpsilon) return requests;
    // Held 60, 30 and 10 with the first set to 0.2: the target is 20 and the rest 80. The others
    // held 40, so each is doubled, to 60 and 20, and the total stays 100.
    const double target = total * std::clamp(share, 0.0, 1.0);

    std::size_t others = 0;
    double othersHeld = 0;
    for (const auto& r : requests) {
        if (r.id == id) continue;
        ++others;
        othersHeld += r.held;
    }
    // No row was skipped, so `id` is not in the list. Going on would rescale the others to a rest
    // that leaves out the target, and that time would be lost.
    if (others == requests.size()) return requests;

    const double rest = total - target;
    std::vector<TrackedRequest> out = requests;
    // Several full requests can add up to more than one request may hold: that one saturates.
    for (auto& r : out) {
        if (r.id == id)
            r.held = clampSeconds(target);
        else if (othersHeld <= kEpsilon)
            r.held = clampSeconds(rest / static_cast<double>(others));
        else
            r.held = clampSeconds(r.held * (rest / othersHeld));
    }
    return out;
}

// One call can raise the held time by a daily cap at most: from 3,600 s the ceiling is 32,400 s.
TrackedRequest setHeldAbsolute(const TrackedRequest& request, double seconds) {
    TrackedRequest out = request;
    // clampSeconds also lands a NaN on 0 rather than letting it spread.
    out.held = clampSeconds(std::min(seconds, request.held + kDailyCapSeconds));
    return out;
}

DayMap splitPerDay(double amount, const std::vector<DayWeight>& days) {
    std::vector<double> value(days.size(), 0.0);
    auto result = [&] {
        // Lists every day, those with 0 s too, and adds up entries that share a date.
        DayMap out;
        for (std::size_t i = 0; i < days.size(); ++i) out[days[i].date] += value[i];
        return out;
    };
    if (days.empty() || !(amount > kEpsilon)) return result();

    // Amounts and weights in their ranges keep every product and sum below finite limits.
    auto weightOf = [&](std::size_t i) { return std::min(days[i].weight, kMaxWeight); };
    double remaining = clampSeconds(amount);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < days.size(); ++i) {
        // A day without weight takes no part in the rounds; it can only receive from the equal
        // spread at the end.
        if (days[i].weight > 0) open.push_back(i);
    }
    std::vector<std::size_t> stillOpen;
    // 12 h over weights 3 and 1: the first day fills at 8 h, its overflow goes to the second.
    for (int round = 0; remaining > kEpsilon && !open.empty() && round < kRoundLimit; ++round) {
        double weights = 0;
        for (std::size_t i : open) weights += weightOf(i);
        if (weights <= 0) break;
        double overflow = 0;
        stillOpen.clear();
        for (std::size_t i : open) {
            const double portion = remaining * weightOf(i) / weights;
            const double room = kDailyCapSeconds - value[i];
            // `room` counts what earlier rounds placed. A day that fills exactly closes too, with
            // no overflow.
            if (portion >= room) {
                value[i] = kDailyCapSeconds;
                overflow += portion - room;
            } else {
                value[i] += portion;
                stillOpen.push_back(i);
            }
        }
        open.swap(stillOpen);
        // Only the overflow goes round again. Overflow arises only where a day closes, so the open
        // list shrinks with each further round and the loop ends.
        remaining = overflow;
    }
    // Every weighted day is full (or none has a weight): the amount must still be logged in
    // full, so the rest goes equally onto every day, over the cap if need be.
    if (remaining > kEpsilon) {
        // 20 h over two days of weight 1: each is offered 10 h, stops at 8 h, and the 4 h left add
        // 2 h to both, giving 10 h each.
        const double each = remaining / static_cast<double>(days.size());
        for (double& v : value) v += each;
    }
    return result();
}

double maxDayTotal(const DayMap& perDay) {
    if (perDay.empty()) return 0;
    double best = perDay.begin()->second;
    for (const auto& [date, seconds] : perDay) best = std::max(best, seconds);
    return best;
}

bool exceedsDailyCap(const DayMap& perDay) {
    return maxDayTotal(perDay) > kDailyCapSeconds + kCapTolerance;
}

std::vector<DayWeight> addDay(const std::vector<DayWeight>& days, const DateKey& date) {
    if (hasDay(days, date)) return days;
    double weight = 1;
    if (!days.empty()) {
        double sum = 0;
        for (const auto& d : days) sum += std::min(d.weight, kMaxWeight);
        // The new day gets the average weight, so it takes an average share: beside weights 2 and
        // 1 it gets 1.5.
        weight = sum / static_cast<double>(days.size());
        // A NaN weight passes through std::min and would spoil the sum.
        if (!std::isfinite(weight)) weight = 1;
    }
    std::vector<DayWeight> out = days;
    out.push_back({date, weight});
    sortByDate(out);
    return out;
}

// An absent date changes nothing; removing the only day leaves an empty list.
std::vector<DayWeight> removeDay(const std::vector<DayWeight>& days, const DateKey& date) {
    std::vector<DayWeight> out;
    out.reserve(days.size());
    for (const auto& d : days) {
        if (d.date != date) out.push_back(d);
    }
    return out;
}

// Toggling a day off and on does not bring its weight back: a day of weight 3 beside one of weight
// 1 returns with 1.
std::vector<DayWeight> toggleDayEntry(const std::vector<DayWeight>& days, const DateKey& date) {
    return hasDay(days, date) ? removeDay(days, date) : addDay(days, date);
}

std::vector<DayWeight> adjustWeight(const std::vector<DayWeight>& days, const DateKey& date,
                                    double delta) {
    std::vector<DayWeight> out = days;
    // The floor keeps an adjusted day in the split: 0.3 lowered by 0.5 stops at 0.1, not below
    // zero. To take a day out, use removeDay.
    for (auto& d : out) {
        if (d.date == date)
            d.weight = std::min(std::max(kLowestWeight, d.weight + delta), kMaxWeight);
    }
    return out;
}

std::vector<DayWeight> equalizeWeights(const std::vector<DayWeight>& days) {
    std::vector<DayWeight> out = days;
    // Days of weight 0 rise to 1 as well, and so join the split.
    for (auto& d : out) d.weight = 1;
    return out;
}

std::vector<TrackedRequest> subtractIdle(const std::vector<TrackedRequest>& requests,
                                         double amount) {
    if (!(amount > kEpsilon)) return requests;
    std::vector<double> held;
    held.reserve(requests.size());
    std::vector<std::size_t> open;
    double openHeld = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        held.push_back(requests[i].held);
        // Paused and empty requests stay out, so they neither lose time nor thin out the even
        // share.
        if (isActive(requests[i]) && requests[i].held > kEpsilon) {
            open.push_back(i);
            openHeld += requests[i].held;
        }
    }
    if (open.empty()) return requests;

    // Capped at what the open requests hold, so idle time beyond that is dropped here.
    double remaining = std::min(clampSeconds(amount), openHeld);
    std::vector<std::size_t> stillOpen;
    // 30 min from 10 and 60 min: 15 each; the first runs out at 10, its 5 come off the second.
    for (int round = 0; remaining > kEpsilon && !open.empty() && round < kRoundLimit; ++round) {
        const double per = remaining / static_cast<double>(open.size());
        double shortfall = 0;
        stillOpen.clear();
        for (std::size_t i : open) {
            const double take = std::min(per, held[i]);
            held[i] -= take;
            // A request that held less than its share passes the difference on and closes. One
            // that held just the share closes without passing anything on.
            if (per - take > kEpsilon)
                shortfall += per - take;  // exhausted
            else if (held[i] > kEpsilon)
                stillOpen.push_back(i);
        }
        open.swap(stillOpen);
        remaining = shortfall;
    }

    std::vector<TrackedRequest> out = requests;
    // Indexes match the input, so requests that were never open get back the value they came with.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].held = held[i];
    return out;
}

std::vector<TrackedRequest> addAwayTime(const std::vector<TrackedRequest>& requests,
                                        double amount) {
    // Away time is spread like tracked time, only without adding a day: it was spent on the days
    // the requests already have. Two huge away amounts in a row end at the top of the range,
    // never at infinity (addSeconds).
    return accrue(requests, amount);
}

CommitOutcome commitRequest(const TrackedRequest& request, double amount, bool keepRest,
                            const std::optional<DateKey>& newDay) {
    // Asking for 5,400 s of 3,600 held logs 3,600. A negative or NaN amount logs 0.
    const double take = std::max(0.0, std::min(amount, request.held));
    CommitOutcome out{request, {}};
    // Split over the days the time was collected on, not over `newDay`, which is for what comes
    // next.
    out.result.perDay = splitPerDay(take, request.days);
    out.result.logged = take;
    // Logged, discarded and still held add up to the old held time. Committing 1,800 of 3,600 s
    // leaves 1,800 held with `keepRest`, or else 1,800 discarded.
    if (keepRest) {
        out.request.held = request.held - take;
        out.result.discarded = 0;
    } else {
        out.request.held = 0;
        out.result.discarded = request.held - take;
    }
    out.request.logged = addSeconds(request.logged, take);
    if (newDay) out.request.days = {{*newDay, 1.0}};
    return out;
}

HistoryEntry toHistoryEntry(const TrackedRequest& request, const DateKey& completedDate) {
    HistoryEntry h;
    h.tno = request.tno;
    h.project = request.project;
    h.desc = request.desc;
    // The request's running total, not its last commit. mergeIntoHistory adds it to the entry, so
    // merging the same total twice counts it twice.
    h.logged = request.logged;
    h.completedDate = completedDate;
    return h;
}

std::vector<HistoryEntry> mergeIntoHistory(const std::vector<HistoryEntry>& history,
                                           const HistoryEntry& entry) {
    auto found = std::find_if(history.begin(), history.end(),
                              [&](const HistoryEntry& h) { return h.tno == entry.tno; });
    std::vector<HistoryEntry> out;
    out.reserve(history.size() + 1);
    if (found == history.end()) {
        out = history;
        out.push_back(entry);
        return out;
    }
    // Starts from the old entry, then takes the newer texts and date: 3,600 s on record and 1,800
    // s new give 5,400 s.
    HistoryEntry merged = *found;
    merged.project = entry.project;
    merged.desc = entry.desc;
    merged.logged = addSeconds(found->logged, entry.logged);
    merged.completedDate = entry.completedDate;
    for (auto it = history.begin(); it != history.end(); ++it) {
        // Compares positions, not numbers, so just the entry that was merged is left out and the
        // others keep their order.
        if (it != found) out.push_back(*it);
    }
    out.push_back(std::move(merged));
    return out;
}

}  // namespace stintbar::core

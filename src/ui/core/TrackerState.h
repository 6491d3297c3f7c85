// The tracking state: requests collecting time, finished history, pause, snooze, idle and away.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/core/Clock.h"
#include "ui/core/SharedList.h"

namespace stintbar::core {

inline constexpr double kSecondsPerMinute = 60.0;
inline constexpr double kSecondsPerHour = 3600.0;
inline constexpr double kDailyCapSeconds = 8 * kSecondsPerHour;  // 28,800

// DateKey -> seconds; missing keys count as 0. Ordered, so iteration follows the calendar.
using DayMap = std::map<DateKey, double>;

enum class RequestStatus { Active, Paused, Historical };

const char* statusName(RequestStatus status);
std::optional<RequestStatus> statusFromName(std::string_view name);

struct DayWeight {
    DateKey date;
    double weight = 1.0;
    friend bool operator==(const DayWeight&, const DayWeight&) = default;
};

struct TrackedRequest {
    std::string id;
    std::string tno;                  // Kartex number, T followed by digits
    std::string project;              // project name
    std::string desc;                 // requirement name
    std::optional<std::string> task;  // absent on rows re-activated from history
    double held = 0;                  // seconds collected, not yet logged
    double logged = 0;                // seconds already logged for this number
    std::vector<DayWeight> days;      // ascending by date, never empty
    RequestStatus status = RequestStatus::Active;
    friend bool operator==(const TrackedRequest&, const TrackedRequest&) = default;
};

struct HistoryEntry {
    std::string tno;
    std::string project;
    std::string desc;
    std::optional<std::string> task;  // written only by a name refresh
    double logged = 0;
    DateKey completedDate;
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// One request's worklog as the server takes it.
struct WorklogEntry {
    std::string tno;
    DayMap perDay;     // seconds per day, unrounded
    double total = 0;  // seconds in all; shown, never sent
    std::string note;  // may be empty
    friend bool operator==(const WorklogEntry&, const WorklogEntry&) = default;
};

// The `mode` of "commitSingle".
enum class CommitMode {
    Continue,      // log the amount, keep the rest held, keep the request
    Finish,        // log the amount, discard the rest, move the request to history
    FinishNoTime,  // log nothing, discard everything held, move the request to history
};

// One row of "commitBulk".
struct CommitSelection {
    std::string id;
    double amount = 0;
    friend bool operator==(const CommitSelection&, const CommitSelection&) = default;
};

// Time on its way to the server: one submission of worklogs, recorded in the state before it is
// posted and cleared when the server accepted it (together with its commit) or refused it. While
// it is recorded, no other send may take the requests it names.
struct Submission {
    std::string id;                           // UUID; the Idempotency-Key of every attempt
    std::string attempt;                      // the attempt now running or last run
    std::vector<WorklogEntry> entries;        // exactly as posted
    std::vector<CommitSelection> selections;  // the requests and amounts the acceptance commits
    bool bulk = false;                        // "commitBulk" with `finish`, else "commitSingle"
    CommitMode mode = CommitMode::Continue;
    bool finish = false;
    std::int64_t startedMs = 0;  // epoch ms of the first attempt
    // The last attempt ended without an answer after the body went out (or the program ended
    // meanwhile): the server may have the worklogs.
    bool uncertain = false;
    friend bool operator==(const Submission&, const Submission&) = default;
};

struct TrackerState {
    SharedList<TrackedRequest> requests;
    SharedList<HistoryEntry> history;
    bool paused = false;
    std::optional<double> snoozeUntil;  // epoch ms
    DayMap idleDays;
    double idleLive = 0;  // seconds of the idle run going on now
    bool away = false;
    DayMap awayDays;
    // Stored only while something is on its way; absent means nothing is.
    SharedList<Submission> outgoing;
    friend bool operator==(const TrackerState&, const TrackerState&) = default;
};

inline TrackerState initialTrackerState() {
    return {};
}

// JSON with exactly the stored keys; files written now stay readable by every later version.
nlohmann::json toJson(const TrackerState& state);
nlohmann::json toJson(const TrackedRequest& request);
nlohmann::json toJson(const HistoryEntry& entry);
nlohmann::json toJson(const DayMap& days);
nlohmann::json toJson(const Submission& submission);

// Reading a stored or received state. A value that is not an object, or whose `requests` or
// `history` is present but not a list, is not a state (nullopt). Inside a state, a record that
// cannot be a request (no id, no number, held not a number) or a history entry (no number) is
// dropped and described in `problems`; optional fields that are missing take their defaults.
// A request without a usable day collects on `today`. Amounts of time above 10^9 s, weights
// outside 0.1 … 10^6 and a snooze end past the year 2286 are held to their range and described
// in `problems` too (see Bounds.h).
std::optional<TrackerState> trackerStateFromJson(const nlohmann::json& value, const DateKey& today,
                                                 std::vector<std::string>* problems = nullptr);
std::optional<TrackedRequest> trackedRequestFromJson(const nlohmann::json& value,
                                                     const DateKey& today,
                                                     std::vector<std::string>* problems = nullptr);
std::optional<HistoryEntry> historyEntryFromJson(const nlohmann::json& value,
                                                 std::vector<std::string>* problems = nullptr);
// A submission record; nullopt (and described) when its id, entries or selections are unreadable.
std::optional<Submission> submissionFromJson(const nlohmann::json& value,
                                             std::vector<std::string>* problems = nullptr);
// A per-day map; entries that are not numbers are left out, amounts held to 0 … 10^9 s. Not an
// object: nullopt.
std::optional<DayMap> dayMapFromJson(const nlohmann::json& value,
                                     std::vector<std::string>* problems = nullptr);

}  // namespace stintbar::core

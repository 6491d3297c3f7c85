// The action table: each named action computes the next state from the current one.
#include "ui/core/Actions.h"

#include <unordered_map>

#include "ui/core/PresenceActions.h"
#include "ui/core/RequestActions.h"
#include "ui/core/SubmissionActions.h"
#include "ui/core/TrackingActions.h"
#include "wire/WireNames.h"

namespace stintbar::core {

namespace {

using nlohmann::json;
using namespace actions;

// Turns an action's name and JSON arguments into the next state. applyAction finds the handler in
// a map built from kTable, wraps the arguments in Args and hands back the handler's outcome; the
// caller has to store it, as the current state comes in as const. Standard exceptions from a
// handler end here as nullopt with a message. A new action needs one row in kTable, since the map
// and the name list are both built from it.
struct Entry {
    const char* name;
    Handler handler;
};

constexpr Entry kTable[] = {
    {wire::action::kTick, tick},
    {wire::action::kTogglePause, togglePause},
    {wire::action::kSnooze, snooze},
    {wire::action::kPauseRow, pauseRow},
    {wire::action::kResumeRow, resumeRow},
    {wire::action::kSetAbsolute, setAbsolute},
    {wire::action::kRedistribute, redistribute},
    {wire::action::kRedistributePair, redistributePair},
    {wire::action::kToggleDay, toggleDay},
    {wire::action::kAdjustDayWeight, adjustDayWeight},
    {wire::action::kEqualizeDays, equalizeDays},
    {wire::action::kApplyIdle, applyIdle},
    {wire::action::kDismissIdle, dismissIdle},
    {wire::action::kCommitIdleDays, commitIdleDays},
    {wire::action::kApplyAway, applyAway},
    {wire::action::kDismissAway, dismissAway},
    {wire::action::kCommitAwayDays, commitAwayDays},
    {wire::action::kCommitSingle, commitSingle},
    {wire::action::kCommitBulk, commitBulk},
    {wire::action::kActivate, activate},
    {wire::action::kSoloActivate, soloActivate},
    {wire::action::kRemoveByTno, removeByTno},
    {wire::action::kActivateAssignable, activateAssignable},
    {wire::action::kApplyNameUpdates, applyNameUpdates},
    {wire::action::kSoloRow, soloRow},
    {wire::action::kSoloActivateAssignable, soloActivateAssignable},
    {wire::action::kBeginSubmission, beginSubmission},
    {wire::action::kRetrySubmission, retrySubmission},
    {wire::action::kAcceptSubmission, acceptSubmission},
    {wire::action::kDropSubmission, dropSubmission},
    {wire::action::kMarkSubmissionUncertain, markSubmissionUncertain},
};

const std::unordered_map<std::string_view, Handler>& table() {
    // Built on first use and shared afterwards. The keys are views of the names in kTable, not
    // copies, so those strings must live as long as the map. If a name stood in two rows, emplace
    // would keep the first.
    static const auto byName = [] {
        std::unordered_map<std::string_view, Handler> m;
        for (const auto& e : kTable) m.emplace(e.name, e.handler);
        return m;
    }();
    return byName;
}

}  // namespace

std::optional<ActionOutcome> applyAction(const TrackerState& state, const std::string& name,
                                         const nlohmann::json& args, ActionContext& context,
                                         std::string* error) {
    auto it = table().find(name);
    if (it == table().end()) {
        if (error) *error = "unknown action";
        return std::nullopt;
    }
    try {
        // Args refers to `args` without copying and lasts for this call only, so a handler must
        // not keep it. A nullopt returned by the handler leaves `error` untouched: clear it
        // beforehand to tell "nothing to do" from a failure.
        return it->second(state, Args(args, context.warnings), context);
    } catch (const BadArguments& e) {
        if (error) *error = e.what();
    } catch (const std::exception& e) {
        // Comes second because BadArguments is a std::exception too; the prefix marks failures
        // other than unreadable arguments.
        if (error) *error = std::string("failed: ") + e.what();
    }
    return std::nullopt;
}

bool isKnownAction(const std::string& name) {
    return table().count(name) > 0;
}

const std::vector<std::string>& actionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& e : kTable) out.emplace_back(e.name);
        return out;
    }();
    return names;
}

}  // namespace stintbar::core

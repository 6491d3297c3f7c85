// The action table: each named action computes the next state from the current one.
#include "ui/core/Actions.h"

#include <unordered_map>

#include "ui/core/PresenceActions.h"
#include "ui/core/RequestActions.h"
#include "ui/core/SubmissionActions.h"
#include "ui/core/TrackingActions.h"

namespace stintbar::core {

namespace {

using nlohmann::json;
using namespace actions;

struct Entry {
    const char* name;
    Handler handler;
};

constexpr Entry kTable[] = {
    {"tick", tick},
    {"togglePause", togglePause},
    {"snooze", snooze},
    {"pauseRow", pauseRow},
    {"resumeRow", resumeRow},
    {"setAbsolute", setAbsolute},
    {"redistribute", redistribute},
    {"redistributePair", redistributePair},
    {"toggleDay", toggleDay},
    {"adjustDayWeight", adjustDayWeight},
    {"equalizeDays", equalizeDays},
    {"applyIdle", applyIdle},
    {"dismissIdle", dismissIdle},
    {"commitIdleDays", commitIdleDays},
    {"applyAway", applyAway},
    {"dismissAway", dismissAway},
    {"commitAwayDays", commitAwayDays},
    {"commitSingle", commitSingle},
    {"commitBulk", commitBulk},
    {"activate", activate},
    {"soloActivate", soloActivate},
    {"removeByTno", removeByTno},
    {"activateAssignable", activateAssignable},
    {"applyNameUpdates", applyNameUpdates},
    {"soloRow", soloRow},
    {"soloActivateAssignable", soloActivateAssignable},
    {"beginSubmission", beginSubmission},
    {"retrySubmission", retrySubmission},
    {"acceptSubmission", acceptSubmission},
    {"dropSubmission", dropSubmission},
    {"markSubmissionUncertain", markSubmissionUncertain},
};

const std::unordered_map<std::string_view, Handler>& table() {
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
        return it->second(state, Args(args, context.warnings), context);
    } catch (const BadArguments& e) {
        if (error) *error = e.what();
    } catch (const std::exception& e) {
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

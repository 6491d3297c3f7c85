// The actions that settle time the user was idle or away.
#pragma once

#include "ui/core/ActionSteps.h"

namespace stintbar::core::actions {

Result applyIdle(const TrackerState& s, const Args& a, ActionContext& c);
Result dismissIdle(const TrackerState& s, const Args& a, ActionContext& c);
Result commitIdleDays(const TrackerState& s, const Args& a, ActionContext& c);
Result applyAway(const TrackerState& s, const Args& a, ActionContext& c);
Result dismissAway(const TrackerState& s, const Args& a, ActionContext& c);
Result commitAwayDays(const TrackerState& s, const Args& a, ActionContext& c);

}  // namespace stintbar::core::actions

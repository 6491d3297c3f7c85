// The actions of running time: the tick, pausing, snoozing, the rows' amounts and their days.
#pragma once

#include "ui/core/ActionSteps.h"

namespace stintbar::core::actions {

// The actions leave the given state untouched and put changes in a copy. An empty Result, as from
// a tick with no active row and no snooze, carries no state.
Result tick(const TrackerState& s, const Args& a, ActionContext& c);
Result togglePause(const TrackerState& s, const Args& a, ActionContext& c);
Result snooze(const TrackerState& s, const Args& a, ActionContext& c);
Result pauseRow(const TrackerState& s, const Args& a, ActionContext& c);
Result resumeRow(const TrackerState& s, const Args& a, ActionContext& c);
Result setAbsolute(const TrackerState& s, const Args& a, ActionContext& c);
Result redistribute(const TrackerState& s, const Args& a, ActionContext& c);
// Sets both amounts or neither, and throws BadArguments when the two ids are equal.
Result redistributePair(const TrackerState& s, const Args& a, ActionContext& c);
Result toggleDay(const TrackerState& s, const Args& a, ActionContext& c);
Result adjustDayWeight(const TrackerState& s, const Args& a, ActionContext& c);
Result equalizeDays(const TrackerState& s, const Args& a, ActionContext& c);
// Gives an empty Result when the id is gone.
Result soloRow(const TrackerState& s, const Args& a, ActionContext& c);

}  // namespace stintbar::core::actions

// What the views say about tracking as a whole: active, paused or nothing to track, and the
// snooze lengths with the countdown of a running snooze.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QColor>
#include <QString>

#include "ui/core/TrackerState.h"
#include "ui/views/Theme.h"

namespace stintbar::views {

struct TrackingStatus {
    bool noActive = true;       // no request is active
    bool paused = true;         // paused, or nothing to track
    bool pauseDisabled = true;  // the pause button has nothing to pause or resume
    QString label;
    QColor color;  // --danger while paused, else --accent
};

TrackingStatus trackingStatus(const core::TrackerState& state, const Theme& theme);

// The snooze lengths the views offer, in minutes, in the order shown.
inline constexpr std::array<int, 5> SnoozeChoices = {5, 10, 20, 30, 60};

// "M:SS" of the snooze that ends at `snoozeUntil` (epoch ms), seen at `nowMs`; nothing when no
// snooze is set or less than half a second of it remains. Minutes are not capped at 59.
std::optional<QString> snoozeCountdown(std::optional<double> snoozeUntil, std::int64_t nowMs);

}  // namespace stintbar::views

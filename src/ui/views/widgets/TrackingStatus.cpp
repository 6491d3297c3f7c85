// The derived tracking status and the snooze countdown.
#include "ui/views/widgets/TrackingStatus.h"

#include <algorithm>
#include <cmath>

#include "ui/core/Selectors.h"

namespace stintbar::views {

// Derives the views' shared tracking status from the tracker state, and a countdown text from a
// snooze's end. Having no active request counts as paused, and its label takes precedence over the
// plain paused one. Neither function keeps anything between calls.
TrackingStatus trackingStatus(const core::TrackerState& state, const Theme& theme) {
    TrackingStatus s;
    s.noActive = !core::hasActiveRequest(state);
    s.paused = state.paused || s.noActive;
    s.pauseDisabled = s.noActive;
    if (s.noActive)
        s.label = QStringLiteral("Žádný aktivní požadavek");
    else if (s.paused)
        s.label = QStringLiteral("Pozastaveno");
    else
        s.label = QStringLiteral("Loguje se");
    s.color = s.paused ? theme.danger : theme.accentInk;
    return s;
}

std::optional<QString> snoozeCountdown(std::optional<double> snoozeUntil, std::int64_t nowMs) {
    if (!snoozeUntil) return std::nullopt;
    // Halves round up, as everywhere the program shows time.
    const double left =
        std::max(0.0, std::floor((*snoozeUntil - static_cast<double>(nowMs)) / 1000.0 + 0.5));
    if (left <= 0) return std::nullopt;
    // With 125,400 ms left, floor(125.4 + 0.5) is 125, shown as "2:05"; 500 ms still gives "0:01".
    const auto seconds = static_cast<long long>(left);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace stintbar::views

// The two duration formats: the running clock (1:02:05) and the compact form (1h 5m).
#pragma once

#include <string>

namespace stintbar::core {

// Seconds; negative counts as 0; rounded to whole seconds, halves upward.
std::string formatClock(double seconds);
// "—" for nothing, "<1m" under half a minute, else "1h 5m", "2h", "5m".
std::string formatDuration(double seconds);

}  // namespace stintbar::core

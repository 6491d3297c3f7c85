// The two duration formats: the running clock (1:02:05) and the compact form (1h 5m).
#pragma once

#include <string>

namespace stintbar::core {

// Seconds; negative and NaN count as 0, anything above 10^15 s as 10^15 s; rounded to whole
// seconds, halves upward. Defined for every double.
std::string formatClock(double seconds);
// "—" for nothing, "<1m" under half a minute, else "1h 5m", "2h", "5m".
std::string formatDuration(double seconds);

}  // namespace stintbar::core

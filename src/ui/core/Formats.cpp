// Duration formats shared by every view.
#include "ui/core/Formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stintbar::core {

namespace {
// Far above any total the program can reach (amounts stop at 10^9 s each), and exact in both
// a double and a long long, so the conversion below is defined for any input, infinity included.
constexpr double kLargestShownSeconds = 1e15;

long long wholeSeconds(double seconds) {
    if (!(seconds > 0)) return 0;  // negative and NaN count as 0
    return static_cast<long long>(std::floor(std::min(seconds, kLargestShownSeconds) + 0.5));
}
}  // namespace

std::string formatClock(double seconds) {
    long long total = wholeSeconds(seconds);
    long long h = total / 3600;
    long long m = (total % 3600) / 60;
    long long s = total % 60;
    char buf[48];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", m, s);
    return buf;
}

std::string formatDuration(double seconds) {
    long long total = wholeSeconds(seconds);
    if (total == 0) return "—";
    long long h = total / 3600;
    // 119.5 minutes round to 120 and carry into the hour: 7,170 s is "2h".
    long long m = static_cast<long long>(std::floor((total % 3600) / 60.0 + 0.5));
    if (m == 60) {
        ++h;
        m = 0;
    }
    if (h > 0 && m > 0) return std::to_string(h) + "h " + std::to_string(m) + "m";
    if (h > 0) return std::to_string(h) + "h";
    if (m > 0) return std::to_string(m) + "m";
    return "<1m";
}

}  // namespace stintbar::core

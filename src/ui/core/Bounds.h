// The sane range of every amount of time and every day weight, and arithmetic that stays in it.
#pragma once

#include <algorithm>
#include <cmath>

namespace stintbar::core {

// No amount of time the program keeps (held, logged, idle and away seconds, per-day amounts)
// is negative or above 10^9 s (about 31 years). Values are held to this range where they enter
// (the stored state, action arguments, the host's reports), and sums saturate at its top, so
// no amount ever becomes infinite, and a saved state always reads back.
inline constexpr double kMaxSeconds = 1e9;
// Day weights: the lowest that an adjustment leaves, and a top far beyond any real preference.
inline constexpr double kMinWeight = 0.1;
inline constexpr double kMaxWeight = 1e6;
// Instants (epoch milliseconds, the snooze end): up to the year 2286.
inline constexpr double kMaxInstantMs = 1e13;

// Into 0 … kMaxSeconds; NaN counts as 0.
inline double clampSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return std::min(seconds, kMaxSeconds);
}

// a + b held to 0 … kMaxSeconds, for amounts already in range.
inline double addSeconds(double a, double b) {
    return clampSeconds(a + b);
}

// Into kMinWeight … kMaxWeight; NaN counts as the plain weight 1.
inline double clampWeight(double weight) {
    if (std::isnan(weight)) return 1;
    return std::clamp(weight, kMinWeight, kMaxWeight);
}

inline double clampInstantMs(double ms) {
    if (!(ms > 0)) return 0;
    return std::min(ms, kMaxInstantMs);
}

}  // namespace stintbar::core

// Shares in per cent and the split bar's drag.
#include "ui/core/Shares.h"

#include <algorithm>
#include <cmath>

namespace stintbar::core {

double sharePercent(double part, double whole) {
    if (!(whole > 0)) return 0;
    return part / whole * 100;
}

int wholePercent(double percent) {
    // Far beyond any share (a part never exceeds its whole by much), and keeps the conversion
    // defined for any input.
    constexpr double kLargest = 1e9;
    if (std::isnan(percent)) return 0;
    return static_cast<int>(std::floor(std::clamp(percent, -kLargest, kLargest) + 0.5));
}

int wholeShare(double part, double whole) {
    return wholePercent(sharePercent(part, whole));
}

double percentOf(double total, double percent) {
    return std::floor(total * percent / 100.0 + 0.5);
}

PairHeld splitDrag(double shareA, double joint, double total, double dx, double barWidth) {
    double share = shareA + dx / barWidth * 100.0;
    share = std::max(kSplitMinShare, std::min(joint - kSplitMinShare, share));
    // A pair below twice the least share: the limits above cross, this keeps both at 0 or more.
    share = std::clamp(share, 0.0, std::max(0.0, joint));
    return {total * share / 100.0, total * (joint - share) / 100.0};
}

}  // namespace stintbar::core

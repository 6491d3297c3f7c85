// A request's share of a whole in per cent as every view shows it, what a share of an amount
// comes to, and the split bar's drag between two neighbours.
#pragma once

namespace stintbar::core {

// part ÷ whole × 100, unrounded (segment widths use it as it is); nothing to share (a whole of 0,
// below 0 or not a number) gives 0.
double sharePercent(double part, double whole);

// A per-cent figure as the views write it: whole per cent, halves upward like the duration
// formats, so 12.5 reads 13 % in the panel, the main window, the split bar and the dialogs alike.
// What is not a number reads 0.
int wholePercent(double percent);

// The two together: the share as a label or a slider shows it.
int wholeShare(double part, double whole);

// `percent` of `total` in whole seconds, halves upward: what a review banner offers (10 minutes
// at 50 % are 300 s).
double percentOf(double total, double percent);

// The split bar's drag of the handle between neighbours A and B. Taken when the handle was
// pressed: A's share and the pair's joint share (per cent of `total`), the bar's width in pixels;
// `dx` is how far the pointer has travelled since. A's new share follows the pointer, keeps
// kSplitMinShare on either side where the pair has room for it, and never leaves 0 … joint, so
// the pair's joint time stays what it was and neither goes below zero.
inline constexpr double kSplitMinShare = 3;
struct PairHeld {
    double heldA = 0;
    double heldB = 0;
};
PairHeld splitDrag(double shareA, double joint, double total, double dx, double barWidth);

}  // namespace stintbar::core

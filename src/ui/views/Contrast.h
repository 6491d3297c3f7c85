// Contrast of colours as the eye reads them: relative luminance and the ratio of two colours.
#pragma once

#include <initializer_list>

#include <QColor>

namespace stintbar::views {

// `top` painted over `below` with its alpha: an opaque colour (`below` is taken as opaque).
QColor composited(const QColor& top, const QColor& below);
// Relative luminance of an opaque sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor& c);
// The contrast ratio of `fg` drawn on `bg`, 1 to 21: a translucent `fg` counts as composited
// over `bg`, and `bg` is taken as opaque (composite it over what lies beneath first).
double contrastRatio(const QColor& fg, const QColor& bg);
// Of the candidates, the one that reads best on `background` (the first of equals).
QColor readableOn(const QColor& background, std::initializer_list<QColor> candidates);

// The least ratios a reader needs: body text, and large text (18 px and more, or 14 px bold)
// with the boundaries of controls and focus rings.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLargeContrast = 3.0;

}  // namespace stintbar::views

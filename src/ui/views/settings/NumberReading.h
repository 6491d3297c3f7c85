// How the settings window reads what is typed into its number fields.
#pragma once

#include <optional>

#include <QString>

namespace stintbar::views {

// The text as a number: surrounding spaces ignored, a decimal comma taken as a point; nothing
// when it is empty or not a number.
std::optional<double> readNumber(const QString& text);
// Rounded, halves upwards.
double roundHalfUp(double value);

// The idle threshold in minutes: 1 when empty, zero or not a number; rounded; 1 to 240.
double readIdleThreshold(const QString& text);
// A delay in ms: 0 when empty or not a number; rounded; 0 to `max`.
double readDelay(const QString& text, double max);

}  // namespace stintbar::views

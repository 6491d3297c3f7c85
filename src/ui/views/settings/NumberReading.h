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

// A setting's typed value: `min` when empty or not a number; rounded; `min` to `max`.
double readSettingNumber(const QString& text, double min, double max);
// A stored value as the window's field shows it: rounded and held to `min` … `max`.
double shownSettingNumber(double stored, double min, double max);

}  // namespace stintbar::views

// Reading and limiting typed numbers.
#include "ui/views/settings/NumberReading.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace stintbar::views {

std::optional<double> readNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // A number too large for a double is read as infinite (and then limited like any large one),
    // not as "not a number": Qt reports the overflow as a failure but gives the infinity.
    if ((!ok && !std::isinf(value)) || std::isnan(value)) return std::nullopt;
    return value;
}

// Differs from std::round below zero: -2.5 gives -2, not -3.
double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

double readSettingNumber(const QString& text, double min, double max) {
    const auto value = readNumber(text);
    if (!value) return min;
    return shownSettingNumber(*value, min, max);
}

double shownSettingNumber(double stored, double min, double max) {
    return std::clamp(roundHalfUp(stored), min, max);
}

}  // namespace stintbar::views

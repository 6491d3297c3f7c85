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

double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

double readIdleThreshold(const QString& text) {
    const auto value = readNumber(text);
    if (!value || *value == 0) return 1;
    return std::clamp(roundHalfUp(*value), 1.0, 240.0);
}

double readDelay(const QString& text, double max) {
    const auto value = readNumber(text);
    if (!value) return 0;
    return std::clamp(roundHalfUp(*value), 0.0, max);
}

}  // namespace stintbar::views

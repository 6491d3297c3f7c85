// Relative luminance and contrast ratios of theme colours.
#include "ui/views/Contrast.h"

#include <algorithm>
#include <cmath>

namespace stintbar::views {

namespace {
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
}  // namespace

QColor composited(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    // Mixes the encoded values, not linear light: half-transparent white over black gives channels
    // of 0.5, hence a luminance of about 0.214.
    const auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), below.redF())),
                            static_cast<float>(mix(top.greenF(), below.greenF())),
                            static_cast<float>(mix(top.blueF(), below.blueF())));
}

double relativeLuminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor& fg, const QColor& bg) {
    QColor opaqueBg = bg;
    opaqueBg.setAlphaF(1);
    const double a = relativeLuminance(composited(fg, opaqueBg));
    const double b = relativeLuminance(opaqueBg);
    // Lighter over darker, so swapping two opaque colours changes nothing. Black on white gives
    // 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& background, std::initializer_list<QColor> candidates) {
    QColor best = background;
    // Below the least possible ratio of 1, so the first candidate is always taken; only an empty
    // list returns the background itself.
    double bestRatio = 0;
    for (const QColor& c : candidates) {
        const double r = contrastRatio(c, background);
        if (r > bestRatio) {
            best = c;
            bestRatio = r;
        }
    }
    return best;
}

}  // namespace stintbar::views

// Whether a slider is as high as its handle with the ring round it: a lower slider cuts the
// handle flat at its top and bottom (the style paints the handle centred on the groove, clipped
// to the slider). Logical pixels, so the same holds at every scale.
#pragma once

#include <QSlider>
#include <QtTest>

#include "ui/views/Theme.h"

namespace stintbar::testing {

inline bool handleDrawnWhole(const QSlider* slider) {
    if (slider->height() >= views::kSliderHandlePx) return true;
    qWarning("%s is %d px high, its handle %d px", qPrintable(slider->objectName()),
             slider->height(), views::kSliderHandlePx);
    return false;
}

}  // namespace stintbar::testing

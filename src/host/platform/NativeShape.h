// The bounding shape of a native window: the part of it that is on screen.
#pragma once

#include <vector>

#include <QRect>

class QWindow;

namespace stintbar::host::desktop {

// Cuts the window to these rectangles (native pixels, in bands from top to bottom); false where
// the platform cannot shape windows.
bool setBoundingShape(QWindow* window, const std::vector<QRect>& rects);
// The whole window on screen again.
void clearBoundingShape(QWindow* window);

}  // namespace stintbar::host::desktop

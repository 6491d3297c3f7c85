// macOS composites every window: no window is ever cut to a shape.
#include "host/platform/NativeShape.h"

namespace stintbar::host::desktop {

bool setBoundingShape(QWindow*, const std::vector<QRect>&) {
    return false;
}

void clearBoundingShape(QWindow*) {}

}  // namespace stintbar::host::desktop

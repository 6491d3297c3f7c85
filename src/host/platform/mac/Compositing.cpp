// macOS composites every window.
#include "host/Compositing.h"

namespace stintbar::host {

bool desktopComposites() {
    return true;
}

}  // namespace stintbar::host

// Whether the desktop composites: blends translucent windows over what lies beneath them.
#pragma once

namespace stintbar::host {

// Asked afresh on each call (a compositing manager can start or end at any time). On X11 a
// compositing manager owns the selection _NET_WM_CM_S<n> of the screen; without one, the
// transparent parts of a window show black. macOS and Wayland compositors always composite.
bool desktopComposites();

}  // namespace stintbar::host

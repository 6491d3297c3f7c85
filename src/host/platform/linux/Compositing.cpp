// The compositing manager of the X11 screen the program draws on: the owner of _NET_WM_CM_S<n>.
#include "host/Compositing.h"

#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace stintbar::host {

bool desktopComposites() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Not on X11 (a test's offscreen platform): the windows are composited or never seen.
    if (!connection) return true;
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string text(display);
        const auto dot = text.rfind('.');
        const auto colon = text.rfind(':');
        if (dot != std::string::npos && colon != std::string::npos && dot > colon)
            screen = std::atoi(text.c_str() + dot + 1);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    if (!atom) return true;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    std::free(atom);
    if (!owner) return true;
    const bool composites = owner->owner != XCB_NONE;
    std::free(owner);
    return composites;
}

}  // namespace stintbar::host

// Window shapes on X11 through the SHAPE extension, in the native window's own pixels.
#include "host/platform/NativeShape.h"

#include <limits>

#include <QGuiApplication>
#include <QWindow>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace stintbar::host::desktop {

namespace {
// Cuts a window to a set of rectangles, or gives it back its default outline, by sending SHAPE
// requests over Qt's own xcb connection. Both public functions first ask shapingConnection(),
// which yields null without a QGuiApplication, on a platform other than X11 or when the server
// lacks SHAPE; they then send nothing.
xcb_connection_t* shapingConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present ? connection : nullptr;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
std::int16_t clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}
}  // namespace

bool setBoundingShape(QWindow* window, const std::vector<QRect>& rects) {
    xcb_connection_t* connection = shapingConnection();
    if (!window || !connection) return false;
    std::vector<xcb_rectangle_t> out;
    out.reserve(rects.size());
    for (const QRect& r : rects) {
        // Sizes are unsigned in the request, so a negative width becomes 0 rather than a huge one.
        out.push_back({clamp16(r.x()), clamp16(r.y()),
                       static_cast<std::uint16_t>(std::clamp(r.width(), 0, 65535)),
                       static_cast<std::uint16_t>(std::clamp(r.height(), 0, 65535))});
    }
    // Each band is one rectangle, the bands in order from the top: YX-banded.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_YX_BANDED, static_cast<xcb_window_t>(window->winId()), 0,
                         0, static_cast<std::uint32_t>(out.size()), out.data());
    // xcb queues requests, so without the flush this one could linger in the buffer. The true
    // below means sent, not accepted.
    xcb_flush(connection);
    return true;
}

void clearBoundingShape(QWindow* window) {
    xcb_connection_t* connection = shapingConnection();
    if (!window || !connection) return;
    // XCB_NONE as the mask removes the shape; an empty rectangle list would leave nothing of the
    // window visible.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                   static_cast<xcb_window_t>(window->winId()), 0, 0, XCB_NONE);
    xcb_flush(connection);
}

}  // namespace stintbar::host::desktop

// Work areas from the window system's displays. On X11 Qt reads them from _NET_WORKAREA, which
// covers the whole screen: with several displays Qt gives each display's whole rectangle, and
// some managers (i3) publish none. There the program reads the panels' reservations itself.
#include "host/WorkArea.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "host/StrutWorkArea.h"
#ifdef Q_OS_LINUX
#include "host/platform/linux/X11WorkArea.h"
#endif

namespace stintbar::host {

namespace {
// Finds the usable area of the display under a physical pixel: workAreaAt converts each screen's
// geometry to physical pixels, and the first screen that holds the point has its available area
// converted the same way.
std::int32_t scaled(int logical, double scale) {
    return static_cast<std::int32_t>(std::lround(logical * scale));
}
}  // namespace

WorkAreaRect physicalWorkArea(const QRect& geometry, const QRect& available, double scale) {
    if (scale <= 0) scale = 1.0;
    // Example: geometry (1920, 0, 1280, 720), available (1920, 30, 1280, 690) and scale 2 give
    // {1920, 60, 2560, 1380}; the origin stays and the offset of 30 doubles.
    const QPoint origin = geometry.topLeft();
    return {origin.x() + scaled(available.x() - origin.x(), scale),
            origin.y() + scaled(available.y() - origin.y(), scale),
            scaled(available.width(), scale), scaled(available.height(), scale)};
}

WorkAreaRect workAreaAt(std::int32_t x, std::int32_t y) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const double scale = screen->devicePixelRatio();
        const QRect g = screen->geometry();
        const WorkAreaRect full = physicalWorkArea(g, g, scale);
        const QRect physical(full[0], full[1], full[2], full[3]);
        if (!physical.contains(x, y)) continue;
#ifdef Q_OS_LINUX
        const auto reserved = platform::readX11Reservations();
        if (reserved && (QGuiApplication::screens().size() > 1 || !reserved->netWorkArea)) {
            const QRect area =
                publishedWorkArea(physical, reserved->perDisplay)
                    .value_or(workAreaFromStruts(physical, reserved->screen, reserved->struts));
            return {area.x(), area.y(), area.width(), area.height()};
        }
#endif
        return physicalWorkArea(g, screen->availableGeometry(), scale);
    }
    return {0, 0, 0, 0};
}

}  // namespace stintbar::host

// Window placement through the host bridge, on top of the arithmetic in Placement.
#include "ui/placement/WindowPlacement.h"

#include "ui/bridge/Messages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace stintbar::placement {

namespace {

// The host answers [x, y, width, height] in physical pixels.
std::optional<Rect> rectFromAnswer(const nlohmann::json& value) {
    // The shape is checked before any element is read, so an answer of another form becomes "no
    // answer" instead of an exception. A fractional number loses its fraction in the conversion to
    // int.
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    for (const auto& v : value) {
        if (!v.is_number()) return std::nullopt;
    }
    return Rect{value[0].get<int>(), value[1].get<int>(), value[2].get<int>(), value[3].get<int>()};
}

// Each window keeps the host's last answers on its view surface, by the probe point of the
// display asked about: they go with the window.
constexpr const char* kWorkAreasProperty = "stintbar.workAreas";

// A 1920 x 1080 display at the origin has the key "960,540". A display whose centre moves gets a
// new key, so an answer for its old place is no longer found.
QString probeKey(const bridge::DisplayInfo& display) {
    const bridge::Point probe = workAreaProbe(display);
    return QString::number(probe.x) + QLatin1Char(',') + QString::number(probe.y);
}

void rememberWorkArea(bridge::HostBridge& host, const bridge::DisplayInfo& display,
                      const Rect& area) {
    QWidget* surface = host.surface();
    if (!surface) return;
    // The property hands out a copy of the map, so the changed map has to be set again below;
    // answers for other displays are carried along.
    QVariantMap areas = surface->property(kWorkAreasProperty).toMap();
    areas.insert(probeKey(display), QRect(area.x, area.y, area.width, area.height));
    surface->setProperty(kWorkAreasProperty, areas);
}

void setEdgeGeometry(bridge::HostBridge& host, const Rect& area, bridge::Size size, Anchor anchor) {
    // The position first: a physical size is converted with the scale of the display the window
    // is on, which must already be the chosen one.
    if (bridge::WindowHandle* window = host.ownWindow()) {
        window->setPositionPhysical(edgePosition(area, size, anchor));
        window->setSizePhysical(size);
    }
}

// Takes the display the caller has already picked, so that position and edge are decided for the
// same one. Without a display the settings are asked with no name.
Anchor anchorOf(const settings::AppSettings& settings,
                const std::optional<bridge::DisplayInfo>& display) {
    return anchorFromText(
        settings::anchorForDisplay(settings, display ? display->name : std::nullopt));
}

}  // namespace

std::optional<bridge::DisplayInfo> pickOverlayDisplay(bridge::HostBridge& host,
                                                      const settings::AppSettings& settings) {
    if (settings.preferredDisplay) {
        // A preferred display that is not connected is kept in the settings, and the overlays
        // wait on the primary display until it comes back.
        for (const auto& d : host.availableDisplays()) {
            if (d.name == settings.preferredDisplay) return d;
        }
    }
    // This can still be empty; each caller has to cope with having no display.
    return host.primaryDisplay();
}

Anchor overlayAnchor(bridge::HostBridge& host, const settings::AppSettings& settings) {
    return anchorOf(settings, pickOverlayDisplay(host, settings));
}

std::optional<bridge::DisplayInfo> currentOrPrimaryDisplay(bridge::HostBridge& host) {
    if (auto d = host.currentDisplay()) return d;
    return host.primaryDisplay();
}

// The display is taken by value because the caller's object may be gone when the host answers. The
// host is held by reference and must outlive the task.
QCoro::Task<Rect> displayWorkArea(bridge::HostBridge& host, bridge::DisplayInfo display) {
    std::optional<Rect> answer;
    if (host.insideHost()) {
        const bridge::Point probe = workAreaProbe(display);
        auto result = co_await bridge::commands::monitorWorkArea(host, probe.x, probe.y);
        if (result.ok) answer = rectFromAnswer(result.value);
        // Only a readable answer is stored, so a failed request leaves the earlier one in place,
        // although this call itself then returns the display's whole rectangle.
        if (answer) rememberWorkArea(host, display, *answer);
    }
    co_return workArea(display, answer);
}

std::optional<Rect> rememberedWorkArea(bridge::HostBridge& host,
                                       const bridge::DisplayInfo& display) {
    QWidget* surface = host.surface();
    if (!surface) return std::nullopt;
    const QVariant area = surface->property(kWorkAreasProperty).toMap().value(probeKey(display));
    // A key that is not in the map yields an invalid variant, which tells "never answered" apart
    // from a stored rectangle of zeros.
    if (!area.isValid()) return std::nullopt;
    const QRect r = area.toRect();
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

QCoro::Task<> learnEdgeWorkArea(bridge::HostBridge& host, settings::AppSettings settings) {
    if (!host.insideHost()) co_return;
    if (const auto display = pickOverlayDisplay(host, settings))
        co_await displayWorkArea(host, *display);
}

std::optional<double> edgeContentWidthLimit(bridge::HostBridge& host,
                                            const settings::AppSettings& settings) {
    if (!host.insideHost()) return std::nullopt;
    const auto display = pickOverlayDisplay(host, settings);
    if (!display) return std::nullopt;
    const Rect area = workArea(*display, rememberedWorkArea(host, *display));
    const double scale = display->scaleFactor > 0 ? display->scaleFactor : 1.0;
    // With an area 1920 wide at scale 1.5 this is 1280 - 32 = 1248. The lower bound keeps a very
    // narrow area from giving a negative limit.
    return std::max(0.0, area.width / scale - 2.0 * kEdgeMarginPx);
}

QCoro::Task<> placeAtEdge(bridge::HostBridge& host, settings::AppSettings settings,
                          QSizeF content) {
    if (!host.insideHost() || !host.ownWindow()) co_return;
    const bridge::Size logical = contentSize(content.width(), content.height());
    const auto display = pickOverlayDisplay(host, settings);
    if (!display) {
        // With no display there is no scale and no edge to work from, so only the size is set and
        // the window stays where it is.
        host.ownWindow()->setSizeLogical(logical);
        co_return;
    }
    const bridge::Size size = physicalSize(logical, display->scaleFactor);
    const Anchor anchor = anchorOf(settings, display);
    const std::optional<Rect> known = rememberedWorkArea(host, *display);
    // This runs before the first wait, so a window with a remembered area is already in place
    // while the host is being asked.
    if (known) setEdgeGeometry(host, workArea(*display, known), size, anchor);
    const Rect area = co_await displayWorkArea(host, *display);
    // The window is touched again only when nothing was known or the area differs; an unchanged
    // answer causes no second move. Both sides have gone through workArea, so a remembered
    // rectangle without a positive size is compared as the display's rectangle. setEdgeGeometry
    // looks the window up anew, since it may have gone during the wait.
    if (!known || area != workArea(*display, known)) setEdgeGeometry(host, area, size, anchor);
}

void placeHotspot(bridge::HostBridge& host, const settings::AppSettings& settings, QRectF timeBox) {
    if (!host.insideHost()) return;
    bridge::WindowHandle* strip = host.ownWindow();
    bridge::WindowHandle* hotspot = bridge::findWindow(host, wire::Window::Hotspot);
    if (!strip || !hotspot) return;
    HotspotInput in;
    // The band is computed from the strip's actual scale, position and size, not from where it
    // ought to be, so the strip has to be placed first and this called again after it moves or
    // changes size.
    in.scale = strip->scaleFactor();
    in.stripPosition = strip->outerPosition();
    in.stripSize = strip->outerSize();
    in.timeLeft = timeBox.left();
    in.timeWidth = timeBox.width();
    in.fullWidth = settings.hotspotFullWidth;
    // The edge comes from the same display choice that placeAtEdge makes, which keeps the band on
    // the side where the strip is anchored.
    in.anchor = anchorOf(settings, pickOverlayDisplay(host, settings));
    const Rect band = hotspotRect(in);
    // Position before size, for the reason given in setEdgeGeometry: the physical size is
    // converted with the scale of the display the window is on.
    hotspot->setPositionPhysical({band.x, band.y});
    hotspot->setSizePhysical({band.width, band.height});
}

void placeCentered(bridge::HostBridge& host, const settings::AppSettings& settings,
                   QSizeF content) {
    bridge::WindowHandle* window = host.insideHost() ? host.ownWindow() : nullptr;
    if (!window) return;
    const bridge::Size logical = contentSize(content.width(), content.height());
    const auto display = pickOverlayDisplay(host, settings);
    if (!display) {
        window->setSizeLogical(logical);
        return;
    }
    const bridge::Size size = physicalSize(logical, display->scaleFactor);
    // Here too the window has to be on the chosen display before its physical size is set.
    window->setPositionPhysical(centredPosition(*display, size));
    window->setSizePhysical(size);
}

QCoro::Task<> coverWorkArea(bridge::HostBridge& host, settings::AppSettings settings) {
    if (!host.insideHost() || !host.ownWindow()) co_return;
    // Done before anything can wait or return, so clicks already pass through while the host is
    // asked, and also when no display is found.
    host.ownWindow()->setIgnoreCursorEvents(true);
    const auto display = pickOverlayDisplay(host, settings);
    if (!display) co_return;
    const Rect area = co_await displayWorkArea(host, *display);
    // The window is fetched again because the one checked at the start may no longer exist after
    // the wait.
    if (bridge::WindowHandle* window = host.ownWindow()) {
        window->setPositionPhysical({area.x, area.y});
        window->setSizePhysical({area.width, area.height});
    }
}

void reassertOverlaysOnTop(bridge::HostBridge& host) {
    if (!host.insideHost()) return;
    // The alert first: each window asserted on top comes above those before it, and the alert
    // lies under the others.
    std::array<wire::Window, wire::kOverlayWindows.size()> order = wire::kOverlayWindows;
    // The stable form keeps the remaining windows in their listed order, which decides how they
    // end up stacked. The array is a copy, so the shared constant stays unchanged.
    std::stable_partition(order.begin(), order.end(),
                          [](wire::Window w) { return w == wire::Window::Alert; });
    for (wire::Window overlay : order) {
        try {
            if (bridge::WindowHandle* window = bridge::findWindow(host, overlay)) {
                window->setAlwaysOnTop(false);
                window->setAlwaysOnTop(true);
            }
        } catch (const std::exception&) {
            // One window that cannot be raised must not keep the others down.
        }
    }
}

bridge::Subscription keepOverlaysOnTop(bridge::HostBridge& host, int intervalMs) {
    if (!host.insideHost()) return {};
    // The timer has no parent; the returned subscription is its sole owner and deletes it. Its
    // handler refers to the host, so the subscription must go before the host does. The first pass
    // comes after one interval, not at once.
    auto* timer = new QTimer();
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, [&host] { reassertOverlaysOnTop(host); });
    timer->start();
    return bridge::Subscription([timer] { delete timer; });
}

void restoreMainGeometry(bridge::HostBridge& host) {
    bridge::WindowHandle* window = host.insideHost() ? host.ownWindow() : nullptr;
    if (!window) return;
    std::optional<std::string> stored;
    try {
        stored = host.storage().get(kMainGeometryKey);
    } catch (const std::exception&) {
        // Storage that cannot be read is treated like a missing record: the window keeps its
        // present geometry.
        return;
    }
    const auto geometry = restoredMainGeometry(stored);
    if (!geometry) return;
    window->setSizeLogical({geometry->w, geometry->h});
    window->setPositionLogical({geometry->x, geometry->y});
}

bridge::Subscription trackMainGeometry(bridge::HostBridge& host) {
    bridge::WindowHandle* window = host.insideHost() ? host.ownWindow() : nullptr;
    if (!window) return {};
    auto* timer = new QTimer();
    // Each move or resize starts the timer afresh, so a drag leads to one write: events at 0, 100
    // and 200 ms with the delay of 300 ms save once, at 500 ms.
    timer->setSingleShot(true);
    timer->setInterval(kMainGeometrySaveDelayMs);
    QObject::connect(timer, &QTimer::timeout, [&host] {
        // Looked up when the timer fires and not captured, because the window may have gone since
        // the last event.
        bridge::WindowHandle* w = host.ownWindow();
        if (!w) return;
        nlohmann::json record;
        // Only a top-level widget has its frame position in desktop coordinates; a child's is
        // relative to its parent, so in that case the record is computed from the window handle.
        if (const QWidget* surface = host.surface(); surface && surface->isWindow()) {
            // Qt's own position, the one restoring hands back to it. Qt keeps a display's corner
            // in device pixels and scales only what lies within it, so the physical position
            // divided by the scale is a different point on a scaled display that does not start
            // at the origin, and restoring it would put the window on another display.
            const QPoint p = surface->frameGeometry().topLeft();
            const QSize inner = surface->size();
            record = {{"x", p.x()}, {"y", p.y()}, {"w", inner.width()}, {"h", inner.height()}};
        } else {
            record = mainGeometryRecord(w->scaleFactor(), w->outerPosition(), w->innerSize());
        }
        try {
            host.storage().set(kMainGeometryKey, record.dump());
        } catch (const std::exception&) {
            // The window keeps its place; only the memory of it is lost.
        }
    });
    // Shared, so that the closure returned below keeps both listeners alive for as long as
    // tracking lasts.
    auto listeners = std::make_shared<std::array<bridge::Subscription, 2>>();
    (*listeners)[0] = window->onMoved([timer] { timer->start(); });
    (*listeners)[1] = window->onResized([timer] { timer->start(); });
    return bridge::Subscription([timer, listeners] {
        // The listeners hold the bare timer pointer, so they are cancelled before it is deleted;
        // in the other order a late move could start a deleted timer. A save still pending is
        // dropped with the timer.
        for (auto& l : *listeners) l.cancel();
        delete timer;
    });
}

void resetMainGeometry(bridge::HostBridge& host) {
    if (!host.insideHost()) return;
    try {
        host.storage().remove(kMainGeometryKey);
    } catch (const std::exception&) {
        // Forgetting is best effort; the window is re-centred either way.
    }
    bridge::WindowHandle* window = host.ownWindow();
    if (!window) return;
    window->setSizeLogical({kMainDefaultWidth, kMainDefaultHeight});
    // Without a known display the default size still applies, but the position is left alone.
    if (const auto display = currentOrPrimaryDisplay(host))
        window->setPositionLogical(resetMainPosition(*display));
}

void resetMainWindow(bridge::HostBridge& host) {
    // The geometry is reset before the window is shown, so that it appears at its final place.
    resetMainGeometry(host);
    if (bridge::WindowHandle* w = host.insideHost() ? host.ownWindow() : nullptr) {
        w->show();
        w->setFocus();
    }
}

std::optional<bridge::Point> pointerPosition() {
    // The display under the pointer keeps its corner and scales the distance from it.
    const QPoint p = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(p);
    // A pointer outside all screens has no corner or scale to convert with.
    if (!screen) return std::nullopt;
    const QPoint o = screen->geometry().topLeft();
    const double s = screen->devicePixelRatio();
    // On a screen whose corner is at 1920 with scale 1.5, a pointer at 2020 is 100 from the corner
    // and becomes 1920 + 150 = 2070; scaling the whole coordinate would give 3030.
    return bridge::Point{o.x() + static_cast<int>(std::lround((p.x() - o.x()) * s)),
                         o.y() + static_cast<int>(std::lround((p.y() - o.y()) * s))};
}

bool pointerOver(const bridge::WindowHandle* window, bridge::Point point) {
    if (!window) return false;
    const bridge::Point at = window->outerPosition();
    const bridge::Size size = window->outerSize();
    // The far edges are excluded so that windows side by side never both claim a point: one at x
    // 100 with width 50 covers 100 to 149.
    return point.x >= at.x && point.x < at.x + size.width && point.y >= at.y &&
           point.y < at.y + size.height;
}

}  // namespace stintbar::placement

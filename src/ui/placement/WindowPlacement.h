// Window placement as the views call it: the display for the overlays, the strip and panel at
// their edge, the hotspot along the strip, centred dialogs, the alert over the work area, the
// always-on-top keeper and the main window's remembered geometry.
#pragma once

#include <optional>

#include <QRectF>
#include <QSizeF>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/placement/Placement.h"
#include "ui/settings/AppSettings.h"

namespace stintbar::placement {

// Every operation does nothing outside the desktop host, and a failure inside one leaves the
// window where it was. Settings are taken by value: a placement that waits for the host keeps
// the settings it started with.

inline constexpr const char* kMainGeometryKey = "cs:winstate:main";
inline constexpr int kKeepOnTopMs = 10000;
inline constexpr int kMainGeometrySaveDelayMs = 300;

// The preferred display when it is connected, else the primary one; none when neither is known.
std::optional<bridge::DisplayInfo> pickOverlayDisplay(bridge::HostBridge& host,
                                                      const settings::AppSettings& settings);
// The edge of the overlay display at which the strip and the panel sit.
Anchor overlayAnchor(bridge::HostBridge& host, const settings::AppSettings& settings);
// The display that holds the calling window, else the primary one.
std::optional<bridge::DisplayInfo> currentOrPrimaryDisplay(bridge::HostBridge& host);
// The host's work area of the display that holds D's centre, or D's whole rectangle. The calling
// window remembers the host's last answer for each display.
QCoro::Task<Rect> displayWorkArea(bridge::HostBridge& host, bridge::DisplayInfo display);
// The host's last answer for D to the calling window, if it ever gave one.
std::optional<Rect> rememberedWorkArea(bridge::HostBridge& host,
                                       const bridge::DisplayInfo& display);

// The room kept free at each side of a window at the edge, logical pixels.
inline constexpr int kEdgeMarginPx = 16;
// The widest the calling window's content may be at the overlay display's edge, in logical
// pixels: the work area's width (the host's last answer for the display, else the display's
// whole width) less the margin at both sides. None outside the desktop host or without a display.
std::optional<double> edgeContentWidthLimit(bridge::HostBridge& host,
                                            const settings::AppSettings& settings);

// Sizes the calling window to `content` (logical, as rendered) and puts it centred at the
// anchored edge of the overlay display's work area. With a work area remembered for the display
// that happens at once, before this returns (a window being shown is mapped in its place), and
// again when the host's fresh answer differs.
QCoro::Task<> placeAtEdge(bridge::HostBridge& host, settings::AppSettings settings, QSizeF content);
// Asks the host for the overlay display's work area, so that a later placeAtEdge of the calling
// window can place it at once.
QCoro::Task<> learnEdgeWorkArea(bridge::HostBridge& host, settings::AppSettings settings);
// Sizes and puts the hotspot window along the strip's anchored edge. `timeBox` is the time
// text's box in logical pixels relative to the strip's content. Called from the strip window.
void placeHotspot(bridge::HostBridge& host, const settings::AppSettings& settings, QRectF timeBox);
// Sizes the calling window to `content` and centres it on the whole overlay display.
void placeCentered(bridge::HostBridge& host, const settings::AppSettings& settings, QSizeF content);
// Lets clicks through the calling window and spreads it over the overlay display's work area.
QCoro::Task<> coverWorkArea(bridge::HostBridge& host, settings::AppSettings settings);

// Turns always-on-top off and on again for the alert, then the strip, hotspot and panel, which
// brings them back above windows the system put over them, the alert lowest; once, as the tray's
// item does.
void reassertOverlaysOnTop(bridge::HostBridge& host);
// Does that every 10 s. Stops when the result goes.
bridge::Subscription keepOverlaysOnTop(bridge::HostBridge& host, int intervalMs = kKeepOnTopMs);

// Puts the main window where "cs:winstate:main" says.
void restoreMainGeometry(bridge::HostBridge& host);

// The pointer in the physical pixels of the window operations; none when it cannot be read.
std::optional<bridge::Point> pointerPosition();
// Whether the point lies on the window (its outer rectangle, right and bottom edges excluded).
bool pointerOver(const bridge::WindowHandle* window, bridge::Point point);
// Stores the main window's geometry 300 ms after its last move or resize: the position as the
// window layer itself keeps it (what restoring sets again) and the inner size, both logical.
// Stops when the result goes.
bridge::Subscription trackMainGeometry(bridge::HostBridge& host);
// Forgets the stored geometry and puts the main window at its default size, centred.
void resetMainGeometry(bridge::HostBridge& host);
// What "cs:reset-positions" does to the main window: resets its geometry, shows and focuses it.
void resetMainWindow(bridge::HostBridge& host);

}  // namespace stintbar::placement

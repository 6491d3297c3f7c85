// The arithmetic of window placement: sizes and positions in physical and logical pixels.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/bridge/DisplayInfo.h"
#include "ui/bridge/WindowHandle.h"

namespace stintbar::placement {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Anchor { Top, Bottom };
Anchor anchorFromText(const std::string& text);  // "bottom" is Bottom, anything else Top

// The content's rendered size rounded up to whole logical pixels.
bridge::Size contentSize(double width, double height);
// The content size in physical pixels on a display of that scale, each rounded up.
bridge::Size physicalSize(bridge::Size logical, double scale);

// The usable rectangle: the host's answer when both its width and height are positive, else the
// display's whole rectangle.
Rect workArea(const bridge::DisplayInfo& display, const std::optional<Rect>& hostAnswer);
// The point whose display's work area is asked for: the display's centre.
bridge::Point workAreaProbe(const bridge::DisplayInfo& display);

// Top-left of a window of physical size `size` centred horizontally on the work area, at the
// anchored edge.
bridge::Point edgePosition(const Rect& workArea, bridge::Size size, Anchor anchor);
// Top-left of a window of physical size `size` centred on the display's whole rectangle.
bridge::Point centredPosition(const bridge::DisplayInfo& display, bridge::Size size);

// The hotspot along the strip's anchored edge: over the time text with 4 logical pixels to spare
// on each side and at least 40 wide, or the whole strip; at least 3 physical pixels high.
struct HotspotInput {
    double scale = 1.0;           // the strip window's scale factor
    bridge::Point stripPosition;  // outer position, physical
    bridge::Size stripSize;       // outer size, physical
    double timeLeft = 0;          // the time text's box, logical, relative to the strip content
    double timeWidth = 0;
    bool fullWidth = false;
    Anchor anchor = Anchor::Top;
};
Rect hotspotRect(const HotspotInput& in);

// The main window's remembered geometry ("cs:winstate:main"), in logical pixels.
struct MainGeometry {
    int x = 0;
    int y = 0;
    int w = 900;
    int h = 640;
};
inline constexpr int kMainDefaultWidth = 900;
inline constexpr int kMainDefaultHeight = 640;
inline constexpr int kMainMinWidth = 560;
inline constexpr int kMainMinHeight = 420;
// The geometry to restore from the stored text; nullopt when there is none or x/y is not a number.
std::optional<MainGeometry> restoredMainGeometry(const std::optional<std::string>& stored);
// What to store after a move or resize: outer position and inner size divided by the scale.
nlohmann::json mainGeometryRecord(double scale, bridge::Point outerPosition,
                                  bridge::Size innerSize);
// Where a reset puts the main window: centred for a display of D's logical size, measured from
// the desktop's origin.
bridge::Point resetMainPosition(const bridge::DisplayInfo& display);

}  // namespace stintbar::placement

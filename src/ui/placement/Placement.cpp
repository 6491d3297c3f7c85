// Placement arithmetic of the overlays, dialogs and the main window.
#include "ui/placement/Placement.h"

#include <algorithm>
#include <cmath>

#include "common/BoundedJson.h"

namespace stintbar::placement {

namespace {
// Pure arithmetic for window sizes and positions; it keeps no state and moves no window itself. A
// rendered size goes through contentSize and physicalSize, and the result feeds edgePosition or
// centredPosition. The main window's record is written by mainGeometryRecord and read back by
// restoredMainGeometry, so both must agree on the keys x, y, w and h. Positions round to the
// nearest pixel with halves going up (2.5 gives 3, -2.5 gives -2), while content sizes round up so
// that nothing is cut off.
int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
// The small subtraction absorbs floating-point noise: 100 * 1.1 comes out just above 110 and would
// otherwise become 111.
int ceilInt(double v) {
    return static_cast<int>(std::ceil(v - 1e-9));
}
}  // namespace

Anchor anchorFromText(const std::string& text) {
    return text == "bottom" ? Anchor::Bottom : Anchor::Top;
}

bridge::Size contentSize(double width, double height) {
    return {ceilInt(std::max(0.0, width)), ceilInt(std::max(0.0, height))};
}

bridge::Size physicalSize(bridge::Size logical, double scale) {
    return {ceilInt(logical.width * scale), ceilInt(logical.height * scale)};
}

Rect workArea(const bridge::DisplayInfo& d, const std::optional<Rect>& answer) {
    if (answer && answer->width > 0 && answer->height > 0) return *answer;
    return {d.x, d.y, d.width, d.height};
}

bridge::Point workAreaProbe(const bridge::DisplayInfo& d) {
    return {d.x + d.width / 2, d.y + d.height / 2};
}

bridge::Point edgePosition(const Rect& a, bridge::Size size, Anchor anchor) {
    // Dividing by 2.0 keeps the half pixel for the rounding: an area 1921 wide at x 0 and a window
    // of 800 give 560.5, so 561. A window wider than the area sticks out equally on both sides.
    int x = roundHalfUp(a.x + (a.width - size.width) / 2.0);
    int y = anchor == Anchor::Top ? a.y : a.y + a.height - size.height;
    return {x, y};
}

bridge::Point centredPosition(const bridge::DisplayInfo& d, bridge::Size size) {
    return {roundHalfUp(d.x + (d.width - size.width) / 2.0),
            roundHalfUp(d.y + (d.height - size.height) / 2.0)};
}

Rect hotspotRect(const HotspotInput& in) {
    const double s = in.scale;
    const int h = std::max(3, roundHalfUp(3 * s));
    int width = 0;
    int x = 0;
    if (in.fullWidth) {
        width = in.stripSize.width;
        x = in.stripPosition.x;
    } else {
        // A 30 px time text at scale 1: 38 px would do, but the band is never under 40.
        width = std::max(roundHalfUp(40 * s), ceilInt((in.timeWidth + 8) * s));
        // Only the left margin is taken off here, so when the minimum width wins the surplus lies
        // on the right: a text from 100 to 130 at scale 1 gets a band from 96 to 136.
        x = roundHalfUp(in.stripPosition.x + (in.timeLeft - 4) * s);
    }
    int y = in.anchor == Anchor::Top ? in.stripPosition.y
                                     : in.stripPosition.y + in.stripSize.height - h;
    return {x, y, width, h};
}

std::optional<MainGeometry> restoredMainGeometry(const std::optional<std::string>& stored) {
    if (!stored) return std::nullopt;
    nlohmann::json j = parseBoundedJson(*stored);
    if (!j.is_object()) return std::nullopt;
    // No desktop reaches a million pixels; a number beyond that (1e300 from a damaged record)
    // would not even convert to a pixel position, so the record counts as unreadable.
    constexpr double kLimit = 1e6;
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) return std::nullopt;
        const double v = it->get<double>();
        if (!std::isfinite(v) || std::abs(v) > kLimit) return std::nullopt;
        return v;
    };
    auto x = number("x");
    auto y = number("y");
    if (!x || !y) return std::nullopt;
    auto w = number("w").value_or(0);
    auto h = number("h").value_or(0);
    MainGeometry g;
    g.x = roundHalfUp(*x);
    g.y = roundHalfUp(*y);
    // A width of 0 stands for a missing or unusable one and gives the default 900; any other is
    // raised to the minimum, so 300 becomes 560.
    g.w = std::max(kMainMinWidth, w == 0 ? kMainDefaultWidth : roundHalfUp(w));
    g.h = std::max(kMainMinHeight, h == 0 ? kMainDefaultHeight : roundHalfUp(h));
    return g;
}

nlohmann::json mainGeometryRecord(double s, bridge::Point pos, bridge::Size inner) {
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(s > 0)) s = 1;
    return {{"x", roundHalfUp(pos.x / s)},
            {"y", roundHalfUp(pos.y / s)},
            {"w", roundHalfUp(inner.width / s)},
            {"h", roundHalfUp(inner.height / s)}};
}

bridge::Point resetMainPosition(const bridge::DisplayInfo& d) {
    const double s = d.scaleFactor > 0 ? d.scaleFactor : 1;
    const double W = d.width / s;
    const double H = d.height / s;
    // At 1920 x 1080 and scale 1.5 the logical size is 1280 x 720, which gives the position 190,
    // 40.
    return {roundHalfUp((W - kMainDefaultWidth) / 2), roundHalfUp((H - kMainDefaultHeight) / 2)};
}

}  // namespace stintbar::placement

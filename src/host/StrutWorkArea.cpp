// Work areas from struts: each reserved band cuts the display's rectangle from its side.
#include "host/StrutWorkArea.h"

#include <algorithm>

namespace stintbar::host {

Strut strutAlongWholeEdges(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                           std::uint32_t bottom) {
    constexpr std::uint32_t kAll = 0x7fffffff;
    return {left, right, top, bottom, 0, kAll, 0, kAll, 0, kAll, 0, kAll};
}

namespace {

// Whether [start, end] (inclusive) meets [low, low + length).
bool meets(std::int64_t start, std::int64_t end, std::int64_t low, std::int64_t length) {
    return start <= end && start < low + length && end >= low;
}

}  // namespace

QRect workAreaFromStruts(const QRect& display, const QSize& screen,
                         const std::vector<Strut>& struts) {
    // Edges as half-open ranges [left, right) and [top, bottom).
    std::int64_t left = display.x();
    std::int64_t top = display.y();
    std::int64_t right = std::int64_t(display.x()) + display.width();
    std::int64_t bottom = std::int64_t(display.y()) + display.height();
    for (const Strut& s : struts) {
        const std::int64_t l = s[0], r = s[1], t = s[2], b = s[3];
        std::int64_t newLeft = left, newRight = right, newTop = top, newBottom = bottom;
        // A band along the left edge of the screen: x in [0, l), y in its range.
        if (l > 0 && meets(s[4], s[5], display.y(), display.height()) && l > display.x())
            newLeft = std::max(newLeft, l);
        if (r > 0 && meets(s[6], s[7], display.y(), display.height()) && screen.width() - r < right)
            newRight = std::min(newRight, std::int64_t(screen.width()) - r);
        if (t > 0 && meets(s[8], s[9], display.x(), display.width()) && t > display.y())
            newTop = std::max(newTop, t);
        if (b > 0 && meets(s[10], s[11], display.x(), display.width()) &&
            screen.height() - b < bottom)
            newBottom = std::min(newBottom, std::int64_t(screen.height()) - b);
        // A band that covers the whole display belongs to another one (or is broken).
        if (newRight - newLeft <= 0 || newBottom - newTop <= 0) continue;
        left = newLeft;
        right = newRight;
        top = newTop;
        bottom = newBottom;
    }
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

std::optional<QRect> publishedWorkArea(const QRect& display, const std::vector<QRect>& published) {
    for (const QRect& area : published)
        if (!area.isEmpty() && display.contains(area)) return area;
    return std::nullopt;
}

}  // namespace stintbar::host

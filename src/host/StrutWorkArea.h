// A display's work area from the space that panels and docks reserve at the screen's edges.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QRect>
#include <QSize>

namespace stintbar::host {

// One window's reservation as _NET_WM_STRUT_PARTIAL gives it, in the X server's physical pixels:
// left, right, top, bottom (widths from the edges of the whole screen, not of one display), then
// the start and end of each along its edge: left y, right y, top x, bottom x (ends inclusive).
using Strut = std::array<std::uint32_t, 12>;

// The older _NET_WM_STRUT (four widths) reserves each edge along its whole length.
Strut strutAlongWholeEdges(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                           std::uint32_t bottom);

// `display` less every reserved band that overlaps it; `screen` is the size of the whole X
// screen, from whose edges the widths count. A band that would leave nothing is ignored.
QRect workAreaFromStruts(const QRect& display, const QSize& screen,
                         const std::vector<Strut>& struts);

// The work area among those a desktop publishes per display (_GTK_WORKAREAS_D<n>, one rectangle
// for each): the one that lies inside `display`; none when none does.
std::optional<QRect> publishedWorkArea(const QRect& display, const std::vector<QRect>& published);

}  // namespace stintbar::host

// The work area of a display (its area without panels and docks) in physical pixels.
#pragma once

#include <array>
#include <cstdint>

#include <QRect>

namespace stintbar::host {

// [left, top, width, height]; all zero when there is no answer.
using WorkAreaRect = std::array<std::int32_t, 4>;

// Qt keeps a display's origin in physical pixels and scales only sizes and offsets inside it,
// so `available` (device-independent, inside `geometry`) maps back as origin + offset × scale.
WorkAreaRect physicalWorkArea(const QRect& geometry, const QRect& available, double scale);

// The work area of the display whose physical rectangle contains the physical point (x, y);
// all zero when no display contains it.
WorkAreaRect workAreaAt(std::int32_t x, std::int32_t y);

}  // namespace stintbar::host

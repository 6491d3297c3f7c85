// Windows with rounded corners on a desktop that composites nothing: cut to their outline.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace stintbar::host {

struct CornerShape {
    double radius = 0;  // logical pixels
    bool top = true;    // whether the top corners are round
    bool bottom = true;
};

// The corners each window's view paints (the theme's --radius, 14 px, whose 1 px border drawn on
// the half pixel reaches 14.5 px): the dialogs and the main window round all four, the panel,
// which hangs from the strip's edge, only the bottom ones. The strip, the hotspot and the alert
// are square or shape themselves.
std::optional<CornerShape> cornersOf(std::string_view label);
// The message windows of the program's own look (a dialog's box).
inline constexpr CornerShape kDialogCorners{14.5, true, true};

// The outline of a window of `size` native pixels with `radius` native pixels round the chosen
// corners, as bands of rectangles (top to bottom, each band one rectangle): a pixel belongs to it
// when its centre lies inside the rounded outline.
std::vector<QRect> roundedOutline(QSize size, double radius, bool top, bool bottom);

// Where nothing blends translucent windows over the desktop (an X11 session without a
// compositing manager), a window's transparent corners show black. Whenever `window` (a
// translucent top-level widget) is shown or resized while `composites` answers false, its native
// window is cut to the rounded outline at its device pixel ratio, and what lies inside is backed
// with the palette's window colour, so the softened edge of the painted outline blends with that
// colour rather than with black. While `composites` answers true the window has no shape and is
// drawn exactly as it paints itself. Lives as a child of the window.
class RoundedCorners : public QObject {
public:
    RoundedCorners(QWidget* window, CornerShape shape, std::function<bool()> composites);

    // Whether the native window is cut to the outline now.
    bool shaped() const { return m_shaped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* m_window;
    CornerShape m_shape;
    std::function<bool()> m_composites;
    bool m_shaped = false;
    QSize m_shapedSize;  // native pixels
};

}  // namespace stintbar::host

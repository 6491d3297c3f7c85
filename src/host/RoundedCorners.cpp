// The rounded outline of a window, set as its shape where the desktop composites nothing.
#include "host/RoundedCorners.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "host/platform/NativeShape.h"
#include "wire/WireNames.h"

namespace stintbar::host {

std::optional<CornerShape> cornersOf(std::string_view label) {
    using wire::Window;
    if (label == wire::label(Window::Panel)) return CornerShape{kDialogCorners.radius, false, true};
    for (Window w : {Window::Finish, Window::Send, Window::Add, Window::Settings, Window::Update,
                     Window::Main}) {
        if (label == wire::label(w)) return kDialogCorners;
    }
    return std::nullopt;
}

std::vector<QRect> roundedOutline(QSize size, double radius, bool top, bool bottom) {
    const int w = size.width();
    const int h = size.height();
    std::vector<QRect> bands;
    if (w <= 0 || h <= 0) return bands;
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2.0);
    // Where a row starts: the first pixel whose centre lies inside the corner's quarter circle.
    const auto rowStart = [&](int y) {
        double dy = 0;
        if (top && y < r) {
            dy = r - (y + 0.5);
        } else if (bottom && y >= h - r) {
            dy = (y + 0.5) - (h - r);
        } else {
            return 0;
        }
        const double inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
        return std::max(0, static_cast<int>(std::ceil(inset - 0.5)));
    };
    for (int y = 0; y < h; ++y) {
        const int x = rowStart(y);
        if (!bands.empty() && bands.back().x() == x && bands.back().bottom() == y - 1) {
            bands.back().setBottom(y);
        } else {
            bands.emplace_back(x, y, w - 2 * x, 1);
        }
    }
    return bands;
}

RoundedCorners::RoundedCorners(QWidget* window, CornerShape shape, std::function<bool()> composites)
    : QObject(window), m_window(window), m_shape(shape), m_composites(std::move(composites)) {
    window->installEventFilter(this);
}

bool RoundedCorners::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) return false;
    switch (event->type()) {
        case QEvent::Show:
            follow();
            break;
        case QEvent::Resize:
        case QEvent::ScreenChangeInternal:  // another display, perhaps another scale
            // A hidden window is shaped when it is shown: nothing is asked of the display before.
            if (m_window->isVisible()) follow();
            break;
        case QEvent::Paint:
            // Under the view's own painting: the window's colour inside the outline, so that no
            // pixel there is left translucent (shown darkened, without blending).
            if (m_shaped) {
                QPainter p(m_window);
                p.fillRect(m_window->rect(), m_window->palette().color(QPalette::Window));
            }
            break;
        default:
            break;
    }
    return false;
}

void RoundedCorners::follow() {
    QWindow* native = m_window->windowHandle();
    if (!native) return;
    if (m_composites && m_composites()) {
        if (!m_shaped) return;
        desktop::clearBoundingShape(native);
        m_shaped = false;
        m_shapedSize = {};
        m_window->update();
        return;
    }
    const double ratio = native->devicePixelRatio();
    const QSize size(qRound(m_window->width() * ratio), qRound(m_window->height() * ratio));
    if (m_shaped && size == m_shapedSize) return;
    if (!desktop::setBoundingShape(
            native, roundedOutline(size, m_shape.radius * ratio, m_shape.top, m_shape.bottom)))
        return;
    if (!m_shaped) m_window->update();
    m_shaped = true;
    m_shapedSize = size;
}

}  // namespace stintbar::host

// The hotspot's pointer handling: at once with a short debounce, or after the set delay when the
// pointer is still on the band.
#include "ui/views/strip/HotspotView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"

namespace stintbar::views {

HotspotView::HotspotView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("hotspotView"));
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &HotspotView::delayElapsed);
}

void HotspotView::paintEvent(QPaintEvent*) {
    // Nearly transparent, not fully: on some systems a fully transparent window lets the pointer
    // through.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 1));
}

void HotspotView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    pointerOver();
}

void HotspotView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    pointerOver();
}

void HotspotView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_delay.stop();
}

void HotspotView::pointerOver() {
    const double delayMs = m_context.settings.currentSettings().hotspotShowDelayMs;
    if (!(delayMs > 0)) {
        // Steady time: a clock set back must not hold the panel shut until it catches up.
        const std::int64_t now = m_context.host.clock().steadyMs();
        // A jittering pointer sends a burst of events; the panel needs one request.
        if (m_lastShowMs && now - *m_lastShowMs < kDebounceMs) return;
        m_lastShowMs = now;
        showPanel();
        return;
    }
    // The delay runs from the first arrival; moving on the band does not restart it.
    if (m_delay.isActive()) return;
    // A stored delay beyond what a timer can hold is held to a day rather than overflowing.
    m_delay.start(static_cast<int>(std::ceil(std::min(delayMs, kLongestDelayMs))));
}

void HotspotView::delayElapsed() {
    bridge::WindowHandle* window = m_context.host.ownWindow();
    const auto pointer = placement::pointerPosition();
    // When the band or the pointer cannot be read, the panel opens: the user did rest there.
    if (!window || !pointer) {
        showPanel();
        return;
    }
    const bridge::Point at = window->outerPosition();
    const bridge::Size size = window->outerSize();
    // The pointer may have left without a leave event (the band moved under it, say).
    const bool inside = pointer->x >= at.x && pointer->x < at.x + size.width &&
                        pointer->y >= at.y && pointer->y < at.y + size.height;
    if (inside) showPanel();
}

void HotspotView::showPanel() {
    if (!m_context.host.insideHost()) return;
    bridge::commands::showPanel(m_context.host, [](bridge::CommandResult) {
        // The panel stays closed when the host cannot show it; the next rest tries again.
    });
}

}  // namespace stintbar::views

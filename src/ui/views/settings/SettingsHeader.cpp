// The settings header's looks and its drag.
#include "ui/views/settings/SettingsHeader.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace stintbar::views {

namespace {

// Draws the settings card's top bar and lets the window be dragged by it. setTheme copies the
// colours and the inner radius out of the theme, and paintEvent draws from those copies. A left
// press starts a drag of the host's window; outside a host, or without a window, nothing happens.
constexpr int kHeaderPadLeft = 14;
constexpr int kHeaderPadRight = 8;

}  // namespace

SettingsHeader::SettingsHeader(bridge::HostBridge& host, std::function<void()> onClose,
                               const Theme& theme, QWidget* parent)
    : DialogHeader(QStringLiteral("Nastavení"), std::move(onClose), theme, parent), m_host(host) {
    setObjectName(QStringLiteral("settingsHeader"));
    title()->setFont(bodyFont(12.5, QFont::Bold));
    closeButton()->setObjectName(QStringLiteral("settingsClose"));
    closeButton()->setFixedSize(26, 22);
    closeButton()->setToolTip(QStringLiteral("Zavřít"));
    closeButton()->setAccessibleName(QStringLiteral("Zavřít"));
    // The bottom pixel is kept free for the line that paintEvent draws there.
    layout()->setContentsMargins(kHeaderPadLeft, 0, kHeaderPadRight, 1);
    // Called here as well because a virtual call from the base constructor cannot reach this
    // override; without it the colours would stay unset.
    setTheme(theme);
}

void SettingsHeader::setTheme(const Theme& theme) {
    DialogHeader::setTheme(theme);
    m_background = theme.surface2;
    m_line = theme.border;
    // The bar lies inside the card's border, so its curve is tighter by the border's width: a
    // radius of 14 with a 1 px border gives 13.
    m_radius = theme.radius - theme.bw;
    setFixedHeight(theme.headH);
}

void SettingsHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is clipped to its radius: the bar's top corners follow it.
    QPainterPath bar;
    const QRectF r = rect();
    bar.moveTo(r.left(), r.bottom() + 1);
    bar.lineTo(r.left(), r.top() + m_radius);
    bar.quadTo(r.topLeft(), QPointF(r.left() + m_radius, r.top()));
    bar.lineTo(r.right() + 1 - m_radius, r.top());
    bar.quadTo(QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.top() + m_radius));
    bar.lineTo(r.right() + 1, r.bottom() + 1);
    bar.closeSubpath();
    p.fillPath(bar, m_background);
    p.fillRect(QRect(0, height() - 1, width(), 1), m_line);
}

void SettingsHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (bridge::WindowHandle* window = m_host.insideHost() ? m_host.ownWindow() : nullptr)
        window->startDragging();
}

}  // namespace stintbar::views

// The calendar and bin icons, stroked on a 24-unit grid like the other line icons.
#include "ui/views/review/LineIconButton.h"

#include <QPainter>
#include <QPainterPath>

namespace stintbar::views {

// Strokes one of two icons over an ordinary push button. The constructor fixes the icon, its size
// and its name, setIconColor supplies the stroke colour and asks for a repaint, and paintEvent
// lets the base class draw the button before the icon goes on top.
LineIconButton::LineIconButton(Icon icon, int iconPx, const QString& tooltip, QWidget* parent)
    : QPushButton(parent), m_icon(icon), m_iconPx(iconPx) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
}

void LineIconButton::setIconColor(const QColor& color) {
    m_color = color;
    update();
}

void LineIconButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the icon, then maps 24 units to its size. A 15 px icon in a 32 by 28 button starts
    // at (8.5, 6.5) with 0.625 px per unit, so the pen of 2 units is 1.25 px wide. Scaling first
    // would shrink the offset as well.
    p.translate((width() - m_iconPx) / 2.0, (height() - m_iconPx) / 2.0);
    p.scale(m_iconPx / 24.0, m_iconPx / 24.0);
    p.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (m_icon) {
        case Icon::Calendar:
            p.drawRoundedRect(QRectF(3, 4.5, 18, 16.5), 2, 2);
            p.drawLine(QPointF(3, 9.5), QPointF(21, 9.5));
            p.drawLine(QPointF(8, 2.5), QPointF(8, 6.5));
            p.drawLine(QPointF(16, 2.5), QPointF(16, 6.5));
            break;
        case Icon::Bin: {
            p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
            p.drawPolyline(
                QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
            QPainterPath can;
            // The path stays open at the top, where the lid line at y = 6 already closes the
            // shape.
            can.moveTo(5.5, 6);
            can.lineTo(6.8, 20.5);
            can.lineTo(17.2, 20.5);
            can.lineTo(18.5, 6);
            p.drawPath(can);
            p.drawLine(QPointF(10, 10.5), QPointF(10, 16.5));
            p.drawLine(QPointF(14, 10.5), QPointF(14, 16.5));
            break;
        }
    }
}

}  // namespace stintbar::views

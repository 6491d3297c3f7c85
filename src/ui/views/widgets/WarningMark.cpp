// The warning triangle, drawn on a 24-unit grid as line icons are.
#include "ui/views/widgets/WarningMark.h"

#include <QPainter>
#include <QPainterPath>

namespace stintbar::views {

// Draws the mark in the colour last given to setColor, scaled to the square size fixed at
// construction.
WarningMark::WarningMark(int px, QWidget* parent) : QWidget(parent) {
    setFixedSize(px, px);
}

void WarningMark::setColor(const QColor& color) {
    m_color = color;
    update();
}

void WarningMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 20 px the factor is 20/24, so the 2-unit pen comes out about 1.7 px wide.
    p.scale(width() / 24.0, height() / 24.0);
    QPen pen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath triangle;
    triangle.moveTo(12, 3);
    triangle.lineTo(22, 20.5);
    triangle.lineTo(2, 20.5);
    triangle.closeSubpath();
    p.drawPath(triangle);
    p.drawLine(QPointF(12, 9.5), QPointF(12, 13.5));
    // The round cap makes this point a dot as wide as the pen.
    p.drawPoint(QPointF(12, 17));
}

}  // namespace stintbar::views

// The painted box.
#include "ui/views/widgets/PaintedBox.h"

#include <QPainter>

namespace stintbar::views {

// Draws a rounded rectangle from two colours and a radius kept as members. Later changes go
// through setLook, which stores them and schedules a repaint; paintEvent then uses whatever was
// stored last.
PaintedBox::PaintedBox(QWidget* parent) : QWidget(parent) {}

PaintedBox::PaintedBox(const QColor& background, const QColor& border, QWidget* parent)
    : QWidget(parent), m_background(background), m_border(border) {}

void PaintedBox::setLook(const QColor& background, const QColor& border, int radius) {
    if (background == m_background && border == m_border && radius == m_radius) return;
    m_background = background;
    m_border = border;
    m_radius = radius;
    update();
}

void PaintedBox::setRadius(int radius) {
    setLook(m_background, m_border, radius);
}

void PaintedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An invalid QColor handed straight to a pen or brush would still paint, in black, so it is
    // turned into no pen or no brush here.
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen));
    p.setBrush(m_background.isValid() ? QBrush(m_background) : QBrush(Qt::NoBrush));
    // The 1 px line sits on whole pixels half a pixel inside the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

}  // namespace stintbar::views

// The round dot.
#include "ui/views/widgets/Dot.h"

#include <QPainter>

namespace stintbar::views {

// Paints a filled circle as large as the widget, which the constructor fixes at px by px; setColor
// stores colour and opacity for the next paintEvent.
Dot::Dot(int px, QWidget* parent) : QWidget(parent) {
    setFixedSize(px, px);
}

Dot::Dot(int px, const QColor& color, QWidget* parent) : Dot(px, parent) {
    m_color = color;
}

void Dot::setColor(const QColor& color, double opacity) {
    if (color == m_color && opacity == m_opacity) return;
    m_color = color;
    m_opacity = opacity;
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor c = m_color;
    // Works on a copy, so m_color keeps its own alpha: 0.5 at opacity 0.5 paints at 0.25.
    if (m_opacity != 1) c.setAlphaF(c.alphaF() * static_cast<float>(m_opacity));
    p.setBrush(c);
    p.drawEllipse(QRectF(rect()));
}

}  // namespace stintbar::views

// How the add dialog's small pieces paint themselves.
#include "ui/views/add/AddDialogParts.h"

#include <QPainter>

namespace stintbar::views::add {

// Paints the add dialog's small decorations straight with QPainter and spaces the letters of its
// headings. The colours of the magnifier, the hairline and the column border are plain public
// fields read at paint time, so setting one does not itself ask for a repaint.
QFont spaced(QFont font, double em) {
    // Needs a font sized in pixels, since pixelSize() is -1 for one sized in points. At 11 px,
    // 0.02 em gives 0.22 px.
    font.setLetterSpacing(QFont::AbsoluteSpacing, em * font.pixelSize());
    return font;
}

Magnifier::Magnifier(QWidget* parent) : QWidget(parent) {
    setFixedSize(14, 14);
}

void Magnifier::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
    p.drawLine(QPointF(8.8, 8.8), QPointF(12.5, 12.5));
}

Hairline::Hairline(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), color);
}

AccentDot::AccentDot(QColor color, QWidget* parent) : QWidget(parent), m_color(color) {
    setFixedSize(7, 7);
}

void AccentDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()));
}

Column::Column(bool rightBorder, QWidget* parent) : QWidget(parent), m_rightBorder(rightBorder) {}

void Column::paintEvent(QPaintEvent*) {
    // At a width of 300 this fills x = 299. Children must leave that pixel free, or they paint
    // over the line.
    if (m_rightBorder) QPainter(this).fillRect(QRect(width() - 1, 0, 1, height()), border);
}

}  // namespace stintbar::views::add

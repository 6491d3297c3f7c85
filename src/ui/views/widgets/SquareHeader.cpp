// Painting the message windows' header.
#include "ui/views/widgets/SquareHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "ui/views/Theme.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {
constexpr int kPadding = 16;
constexpr int kSquare = 11;
constexpr int kGap = 10;
}  // namespace

SquareHeader::SquareHeader(const QString& objectName, const QString& titleName,
                           const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    // The padding, then room for the square and a gap; 14 px above the 1 px hairline.
    row->setContentsMargins(kPadding + kSquare + kGap, 14, kPadding, 15);
    m_title = plainLabel(titleName, title, bodyFont(14, QFont::Bold), this);
    row->addWidget(m_title, 1);
}

void SquareHeader::setColors(const QColor& hairline, const QColor& square) {
    if (hairline == m_hairline && square == m_square) return;
    m_hairline = hairline;
    m_square = square;
    update();
}

void SquareHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, height() - 1, width(), 1), m_hairline);
    // The square sits where the row's margin left room for it.
    const int y = (height() - 1 - kSquare) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(m_square);
    p.drawRoundedRect(QRectF(kPadding, y, kSquare, kSquare), 3, 3);
}

void SquareHeader::mousePressEvent(QMouseEvent* event) {
    if (!m_onPress) return QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) m_onPress();
}

}  // namespace stintbar::views
